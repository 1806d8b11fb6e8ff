/*
 * Exercises DownloadScreenModel against a fresh AppStateRig for each test: fetch requests
 * debounced by delayMs as the link text changes, showing and hiding the screen, Return and Clear,
 * paste, the download shortcut, the QML page, and the folder chooser. init builds the rig, then a
 * model over the rig's state, and records the link text at every fetchRequested signal into
 * m_fetched. Tests compare that list of texts, not just a count. cleanup destroys the model before
 * the rig it was built on.
 */
#include "AppStateRig.h"
#include "QmlHarness.h"
#include "TestHttpServer.h"
#include "core/SettingsStore.h"
#include "ui/downloader/DownloadScreenModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Short enough to keep the test quick, long enough that the edits below land within it.
constexpr int delayMs = 150;
// Ten edits 30 ms apart span about 300 ms, twice the delay, yet each gap is far below 150 ms. The
// single expected fetch therefore holds only if every edit restarts the delay.
constexpr int editGapMs = 30;

// Every edit, show and hide of the link bar a case performs, in order.
enum class Step { Edit, Return, Clear, Show, Hide };

} // namespace

// Lets QList<Step> serve as a QTest data column type in debounce_data.
Q_DECLARE_METATYPE(QList<Step>)

class TestDownloadScreenModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStateRig> m_rig;
    std::unique_ptr<DownloadScreenModel> m_model;
    // The link field's text at each fetch the screen asked for.
    QStringList m_fetched;

    // Valid only between init and cleanup, while m_rig exists.
    AppState &state() { return *m_rig->state; }

    // Lets every pending delay run out.
    void settle() { QTest::qWait(delayMs * 3); }

private Q_SLOTS:
    // Runs once, before any test's init.
    void initTestCase() { QmlHarness::prepareApplication(); }

    void init()
    {
        QmlHarness::failOnWarnings();
        m_rig = std::make_unique<AppStateRig>();
        // The model gets delayMs as its debounce delay, so settle's 450 ms (three delays) outlasts
        // any pending fetch.
        m_model = std::make_unique<DownloadScreenModel>(state(), delayMs);
        m_fetched.clear();
        // Captures urlText at the moment of each request, so a case can tell which edit a fetch
        // saw.
        connect(m_model.get(), &DownloadScreenModel::fetchRequested, this,
                [this] { m_fetched.append(state().urlText()); });
    }

    void cleanup()
    {
        // The model goes first, so it never outlives the state it was constructed with.
        m_model.reset();
        m_rig.reset();
    }

    // shownFirst is the visibility before the steps run. fetchedBeforeSettling is checked right
    // after the last step, before any delay can run out; fetched is checked after settling.
    void debounce_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("fetchedBeforeSettling");
        QTest::addColumn<QStringList>("fetched");

        const QList<Step> tenEdits(10, Step::Edit);
        // The base link plus ten 'a' characters, one per Edit step.
        const QString full = u"https://e.test/aaaaaaaaaa"_s;
        QTest::newRow("ten quick edits fetch once, the full text")
            << true << tenEdits << QStringList() << QStringList{full};
        // Clear is expected to request one fetch of the empty text, but only once the delay has
        // passed.
        QTest::newRow("clear fetches the empty text later")
            << true << QList<Step>{Step::Edit, Step::Clear} << QStringList() << QStringList{QString()};
        QTest::newRow("hidden before the delay ends: none")
            << true << QList<Step>{Step::Edit, Step::Hide} << QStringList() << QStringList();
        QTest::newRow("edits while hidden: none") << false << QList<Step>{Step::Edit} << QStringList() << QStringList();
        // Showing the screen with text already present fetches it once, after the delay.
        QTest::newRow("shown with a link: one")
            << false << QList<Step>{Step::Edit, Step::Show} << QStringList() << QStringList{u"https://e.test/a"_s};
        // Return fetches at once and drops the pending delayed fetch, so the list stays at one
        // entry after settling.
        QTest::newRow("return after an edit: now, and not again after the delay")
            << true << QList<Step>{Step::Edit, Step::Return} << QStringList{u"https://e.test/a"_s}
            << QStringList{u"https://e.test/a"_s};
        // Trace: the first edit gives ".../a" and Return fetches it at once. The edit to ".../aa"
        // starts a new delay, so that text appears only after settling.
        QTest::newRow("an edit after return: fetched after the delay")
            << true << QList<Step>{Step::Edit, Step::Return, Step::Edit} << QStringList{u"https://e.test/a"_s}
            << QStringList{u"https://e.test/a"_s, u"https://e.test/aa"_s};
    }

    void debounce()
    {
        QFETCH(bool, shownFirst);
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, fetchedBeforeSettling);
        QFETCH(QStringList, fetched);

        m_model->setShown(shownFirst);
        settle();
        // Discards any fetch caused by the initial show, so only the steps' fetches are compared.
        m_fetched.clear();
        QString text = u"https://e.test/"_s;
        for (const Step step : steps) {
            switch (step) {
            case Step::Edit:
                text += u'a';
                state().setUrlText(text);
                // Only edits are spaced out in time; every other step runs immediately after the
                // previous one.
                QTest::qWait(editGapMs);
                break;
            case Step::Return: m_model->fetchNow(); break;
            case Step::Clear:
                m_model->clear();
                // Clear switches the state kind synchronously, before any delay.
                QCOMPARE(m_model->stateKind(), u"placeholder"_s);
                break;
            case Step::Show: m_model->setShown(true); break;
            case Step::Hide: m_model->setShown(false); break;
            }
        }
        QCOMPARE(m_fetched, fetchedBeforeSettling);
        settle();
        QCOMPARE(m_fetched, fetched);
    }

    void pasteHandsOverTextOnly()
    {
        // QClipboard takes ownership of the mime data, so it is not deleted here.
        auto *noText = new QMimeData;
        noText->setData(u"application/octet-stream"_s, "x");
        QGuiApplication::clipboard()->setMimeData(noText);
        state().setUrlText(u"kept"_s);
        // Clipboard data without text leaves the field unchanged and shows no toast.
        m_model->paste();
        QCOMPARE(state().urlText(), u"kept"_s);
        QCOMPARE(state().toastText(), QString());

        QGuiApplication::clipboard()->setText(u"hello"_s);
        // Text that is not a link is rejected with a toast.
        m_model->paste();
        QCOMPARE(state().toastText(), u"No valid link found."_s);
    }

    void downloadShortcutNeedsAnEnabledButton()
    {
        // A fresh rig cannot download, so the shortcut must add no task.
        QVERIFY(!state().canDownload());
        m_model->download();
        QVERIFY(state().downloads().tasks().isEmpty());
    }

    // The screen itself: the clear button only with text, and Ctrl+Return ignored while a fetch loads.
    void screen()
    {
        // Covers the clear button being visible only with text, and Ctrl+Return being ignored
        // while a fetch is loading.
        QVERIFY(m_rig->makeReady(true));
        TestHttpServer server;
        server.stall(u"/stall.mp4"_s);
        QmlHarness harness;
        std::unique_ptr<QObject> object(
            harness.create(QUrl::fromLocalFile(QStringLiteral(MORVANE_GALLERY_SOURCE_DIR "/DownloadScreenPage.qml")),
                           {{u"model"_s, QVariant::fromValue(m_model.get())}}));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Showing the page's window marks the model as shown.
        QVERIFY(m_model->shown());
        auto *clear = window->findChild<QQuickItem *>(u"clearButton"_s);
        auto *field = window->findChild<QQuickItem *>(u"linkField"_s);
        QVERIFY(clear && field);
        QVERIFY(!clear->isVisible());
        QTRY_VERIFY(field->hasActiveFocus());

        // The server URL is typed key by key; toLatin1 suffices because the URL is plain ASCII.
        for (const QChar c : server.url(u"/stall.mp4"_s).toString())
            QTest::keyClick(window, c.toLatin1());
        QVERIFY(clear->isVisible());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(m_model->stateKind(), u"loading"_s);
        // With a fetch still loading, Ctrl+Return must not queue a download.
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(state().downloads().tasks().isEmpty());

        // Destroying the page must set the model back to not shown.
        object.reset();
        QVERIFY(!m_model->shown());
    }

    // Only a local folder answer is stored. Remote places and a cancelled dialog (an empty URL)
    // leave the previous folder.
    void chooseFolder_data()
    {
        QTest::addColumn<QUrl>("answer");
        QTest::addColumn<bool>("stored");

        QTest::newRow("local folder") << QUrl::fromLocalFile(u"/tmp/chosen"_s) << true;
        QTest::newRow("sftp place") << QUrl(u"sftp://host/home/me/Videos"_s) << false;
        QTest::newRow("smb place") << QUrl(u"smb://server/share"_s) << false;
        QTest::newRow("cancel") << QUrl() << false;
    }

    void chooseFolder()
    {
        QFETCH(QUrl, answer);
        QFETCH(bool, stored);

        // Seeds a previous folder, so an unstored answer can be told apart from an empty setting.
        SettingsStore::set(u"downloadFolder"_s, u"/tmp/before"_s);
        DownloadSettings *settings = m_model->form()->settings();
        QSignalSpy changed(settings->folder(), &Setting::valueChanged);
        settings->chooseFolder(answer);
        const QString expected = stored ? u"/tmp/chosen"_s : u"/tmp/before"_s;
        QCOMPARE(SettingsStore::string(u"downloadFolder"_s), expected);
        QCOMPARE(settings->folder()->value().toString(), expected);
        // A stored folder emits exactly one change; an unstored answer emits none.
        QCOMPARE(changed.count(), stored ? 1 : 0);
    }
};

QTEST_MAIN(TestDownloadScreenModel)
#include "tst_downloadscreenmodel.moc"
