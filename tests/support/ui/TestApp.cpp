/*
 * Builds the application over the fake catalogue and audio backends, after an optional caller step
 * has prepared the fresh environment.
 */
#include "TestApp.h"

#include "FakeAudioBackend.h"
#include "FakeCatalog.h"

#include <QCoroTask>
#include <QTest>

namespace {
AppState::Backends fakeBackends()
{
    AppState::Backends backends;
    backends.catalog = std::make_unique<FakeCatalog>();
    backends.audio = std::make_unique<FakeAudioBackend>();
    return backends;
}

bool prepare(const std::function<void(TestEnvironment &, TestToolMirror &)> &before, TestEnvironment &env,
             TestToolMirror &mirror)
{
    if (before)
        before(env, mirror);
    return true;
}
} // namespace

// prepared is declared before app, and members are built in declaration order, so prepare runs
// before MorvaneApp is constructed.
TestApp::TestApp(const std::function<void(TestEnvironment &, TestToolMirror &)> &before)
    : prepared(prepare(before, env, mirror))
    , app(fakeBackends())
{}

bool TestApp::finishSetup()
{
    // A check that is still running (the window's, say) would make the next one return at once.
    if (!QTest::qWaitFor([this] { return !app.state().deps().busy(); }, 60000))
        return false;
    mirror.installFakes(env, QStringLiteral("2026.08.19"));
    QCoro::waitFor(app.state().retrySetup());
    // setupDone gives the result: a retry that leaves any tool failing returns false.
    return app.state().setupDone();
}
