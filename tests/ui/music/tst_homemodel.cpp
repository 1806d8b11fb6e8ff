/*
 * Tests HomeModel, and at one start the sidebar, player bar and Downloads segments, against the
 * state an AppStateRig builds, with an injected clock for the greeting. Each test changes the
 * LibraryStore or engine and checks what Home's models then hold or signal: the greeting read on
 * shown(), the recent-searches shelf shown only while the sections are genres alone, sections and
 * card lists edited in place, the intro card, and Play Non-Stop's seeding. One test replaces the
 * stored library and queue files with named pipes so it can choose when a freshly built AppState
 * receives them. The helpers read one role down a model, record a finished play, and count every
 * change signal a model emits.
 */
#include "AppStateRig.h"
#include "FakeAudioBackend.h"
#include "FakeCatalog.h"
#include "PlayerRig.h"
#include "TestRequests.h"
#include "core/AppPaths.h"
#include "ui/music/DownloadsScreenModel.h"
#include "ui/music/HomeModel.h"
#include "ui/music/PlayerBarModel.h"
#include "ui/music/SidebarModel.h"

#include <QAbstractItemModelTester>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtConcurrent>

#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

namespace {
using Kind = Route::Kind;

// Reads `role` from column 0 of each top-level row, as strings in row order; an empty model gives
// an empty list.
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role).toString());
    return values;
}

// A finished play of the song, now.
void played(LibraryStore &library, const Track &track)
{
    library.registerTracks({track});
    // The track must carry a duration, since it is dereferenced for the played length; the play is
    // stamped with the current time.
    library.record(PlayEvent{track.id, QDateTime::currentDateTimeUtc(), *track.duration, track.duration, true, false});
}

// Every signal by which a list model tells its view that something changed.
struct Edits
{
    // Each spy connects on construction, so only signals emitted after an Edits is made are
    // counted; count() of zero means no view was told anything.
    explicit Edits(QAbstractItemModel *model)
        : data(model, &QAbstractItemModel::dataChanged)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
    {}
    [[nodiscard]] qsizetype count() const
    {
        return data.size() + inserted.size() + removed.size() + moved.size() + reset.size() + layout.size();
    }
    QSignalSpy data, inserted, removed, moved, reset, layout;
};
} // namespace

class TestHomeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every HomeModel built here sees the image host set to
    // this local address.
    void init() { qputenv("MORVANE_IMAGE_HOST", "http://127.0.0.1:9"); }

    // The greeting is read from the clock each time the screen shows.
    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // Each row sits on one side of a boundary: 04:59 and 00:00 are late night, morning starts
        // at 05:00, afternoon at 12:00 and evening at 18:00.
        QTest::newRow("04:59") << QTime(4, 59) << QStringLiteral("Late night listening");
        QTest::newRow("05:00") << QTime(5, 0) << QStringLiteral("Good morning");
        QTest::newRow("11:59") << QTime(11, 59) << QStringLiteral("Good morning");
        QTest::newRow("12:00") << QTime(12, 0) << QStringLiteral("Good afternoon");
        QTest::newRow("17:59") << QTime(17, 59) << QStringLiteral("Good afternoon");
        QTest::newRow("18:00") << QTime(18, 0) << QStringLiteral("Good evening");
        QTest::newRow("00:00") << QTime(0, 0) << QStringLiteral("Late night listening");
    }
    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        AppStateRig rig;
        // At 12:30 the greeting computed at construction is "Good afternoon"; the clock lambda
        // captures `now` by reference, so the setTime below changes what the model reads next.
        QDateTime now(QDate(2026, 12, 9), QTime(12, 30));
        HomeModel home(*rig.state, [&now] { return now; });
        QSignalSpy changed(&home, &HomeModel::greetingChanged);
        now.setTime(time);
        QCOMPARE(home.greeting(), QStringLiteral("Good afternoon")); // no timer: only a showing reads it
        home.shown();
        QCOMPARE(home.greeting(), text);
        // The signal fires only when the text changes: the 12:00 and 17:59 rows stay "Good
        // afternoon" and expect none.
        QCOMPARE(changed.size(), text == QStringLiteral("Good afternoon") ? 0 : 1);
    }

    // The newest ten searches show while the engine offers only genres, and go once it offers more.
    void recentSearches()
    {
        AppStateRig rig;
        LibraryStore &library = rig.state->library();
        HomeModel home(*rig.state);
        QCOMPARE(column(*home.sections(), HomeSectionsModel::KeyRole), QStringList{QStringLiteral("genres")});
        QVERIFY(!home.searchesShown());
        QStringList typed;
        // Prepending keeps the newest first: after the loop `typed` runs "search 14" down to
        // "search 1", so the shelf's ten are "search 14" to "search 5".
        for (int n = 1; n <= 14; ++n) {
            typed.prepend(QStringLiteral("search %1").arg(n));
            library.recordSearch(typed.constFirst());
        }
        QVERIFY(home.searchesShown());
        QCOMPARE(column(*home.recentSearches(), CardListModel::TitleRole), typed.mid(0, 10));
        // Row 3 is "search 11"; activating it submits that text and moves to Search.
        home.recentSearches()->activate(3);
        QCOMPARE(rig.state->route(), (Route{Kind::Search, {}}));
        QCOMPARE(rig.state->search().submitted(), typed.at(3));

        library.createPlaylist(QStringLiteral("Road"), PlayerRig::tracks(2));
        // Ranking again with a playlist in the library adds a playlists section, so the searches
        // shelf is hidden and emptied.
        rig.state->engine().refresh(false);
        QVERIFY(column(*home.sections(), HomeSectionsModel::KeyRole).contains(QStringLiteral("playlists")));
        QVERIFY(!home.searchesShown());
        QCOMPARE(home.recentSearches()->rowCount(), 0);
        // Home shows at most ten, but all fourteen stay in the library.
        QCOMPARE(library.searches().size(), 14);
    }

    // Sections are kept by id: an unchanged refresh announces nothing, a changed one keeps the
    // shelves that stay; a playlist deleted meanwhile leaves its shelf's title with no cards.
    void sectionsInPlace()
    {
        AppStateRig rig;
        LibraryStore &library = rig.state->library();
        const Playlist road = library.createPlaylist(QStringLiteral("Road"), PlayerRig::tracks(3));
        rig.state->engine().refresh(false);
        HomeModel home(*rig.state);
        HomeSectionsModel &sections = *home.sections();
        QAbstractItemModelTester tester(&sections);
        CardListModel *genres = sections.cards(QStringLiteral("genres"));
        CardListModel *playlists = sections.cards(QStringLiteral("playlists"));
        QVERIFY(genres && playlists);
        QCOMPARE(column(*playlists, CardListModel::TitleRole), QStringList{QStringLiteral("Road")});
        // The spies are attached after the first ranking, so they count only what the later steps
        // emit.
        Edits shelves(&sections), genreCards(genres), playlistCards(playlists);

        home.shown();
        home.shown();
        // Two showings over an unchanged library emit nothing on the shelves or on either card
        // list.
        QCOMPARE(shelves.count() + genreCards.count() + playlistCards.count(), 0);

        library.renamePlaylist(road.id, QStringLiteral("Long Road"));
        QCOMPARE(column(*playlists, CardListModel::TitleRole), QStringList{QStringLiteral("Long Road")});
        // A rename reaches the existing card list as a single edit, not a reset or a rebuilt list.
        QCOMPARE(playlistCards.count(), 1);

        library.deletePlaylist(road.id);
        const int row = int(column(sections, HomeSectionsModel::KeyRole).indexOf(QStringLiteral("playlists")));
        QVERIFY(row >= 0);
        QCOMPARE(sections.index(row).data(HomeSectionsModel::TitleRole).toString(), QStringLiteral("Your Playlists"));
        // Until Home ranks again, the deleted playlist's shelf keeps its row and title with an
        // empty card list.
        QCOMPARE(playlists->rowCount(), 0);

        played(library, PlayerRig::track(7));
        home.shown();
        QVERIFY(!column(sections, HomeSectionsModel::KeyRole).contains(QStringLiteral("playlists")));
        // The genres card list is the same object after re-ranking, and the shelf list was never
        // reset: the playlists shelf was removed by row.
        QCOMPARE(sections.cards(QStringLiteral("genres")), genres);
        QCOMPARE(shelves.reset.size(), 0);
    }

    // At a start the stored queue and library come in after Home has shown: until it is ranked Home
    // is not ready (it shows nothing of itself), and it is ranked as it arrives. The other views of
    // the user's state wait for it too rather than show an empty one first: the sidebar's playlists
    // and the rows below them, the player bar's heart, and the queue's count.
    void ranksTheStoredLibraryWhenItArrives()
    {
        AppStateRig rig;
        rig.state->library().createPlaylist(QStringLiteral("Road"), PlayerRig::tracks(2));
        rig.state->library().toggleLike(PlayerRig::track(0));
        rig.player().play(PlayerRig::tracks(2), 0, false);
        rig.state->downloads().enqueue(
            TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/a"), rig.environment.root()));
        rig.state->downloads().saveQueue();
        rig.state->persistNow();
        // Destroying the state writes the playlist, like, two-song queue and one download to disk,
        // so the next AppState must load them.
        rig.state.reset(); // written out, as at a quit
        // The readers wait on pipes until the test hands them the files.
        const auto hold = [](const QString &name) {
            const QString path = AppPaths::support() + QLatin1Char('/') + name;
            QFile file(path);
            const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            // Returns the file's bytes only if it could be replaced by a pipe of the same name;
            // otherwise empty, which the check below rejects. A reader opening the pipe blocks
            // until a writer opens it.
            return file.remove() && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? stored : QByteArray();
        };
        QMap<QString, QByteArray> held{{QStringLiteral("library.json"), hold(QStringLiteral("library.json"))},
                                       {QStringLiteral("queue.json"), hold(QStringLiteral("queue.json"))}};
        // QMap orders keys, so first() is library.json and last() is queue.json: both holds must
        // have succeeded.
        QVERIFY(!held.first().isEmpty() && !held.last().isEmpty());
        QList<QFuture<void>> handings;
        const auto hand = [&held, &handings](const QString &name) {
            handings.append(
                QtConcurrent::run([path = AppPaths::support() + QLatin1Char('/') + name, stored = held.take(name)] {
                    QFile pipe(path);
                    if (pipe.open(QIODevice::WriteOnly))
                        pipe.write(stored);
                }));
        };

        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AppState state({std::make_unique<FakeCatalog>(), std::make_unique<FakeAudioBackend>()});
        HomeModel home(state);
        SidebarModel sidebar(&state);
        QAbstractItemModelTester tester(&sidebar);
        PlayerBarModel bar(state);
        DownloadsScreenModel downloads(&state);
        // A failing check must not leave the readers waiting for good.
        const auto handed = qScopeGuard([&] {
            for (const QString &name : held.keys())
                hand(name);
            for (QFuture<void> &handing : handings)
                handing.waitForFinished();
        });
        home.shown(&window);
        QTest::qWait(50);
        QVERIFY(!home.ready());
        QVERIFY(!home.sections()->cards(QStringLiteral("playlists")));
        QCOMPARE(sidebar.rowCount(), 8); // up to Library's "Downloads"
        QVERIFY(bar.hasCurrent() && bar.likeSymbol().isEmpty());
        // With nothing handed yet, Home is not ready, the bar shows no heart and the Active
        // segment carries no count.
        QCOMPARE(downloads.segments().value(0), QStringLiteral("Active"));

        hand(QStringLiteral("queue.json"));
        QTRY_COMPARE(downloads.segments().value(0), QStringLiteral("Active (1)"));
        // The queue arriving alone gives the download count but adds no sidebar rows; the
        // playlists wait for the library.
        QCOMPARE(sidebar.rowCount(), 8);

        hand(QStringLiteral("library.json"));
        QSignalSpy ready(&home, &HomeModel::readyChanged);
        // Ranking the arrived library may take a while on a loaded machine, hence up to twenty
        // seconds.
        QVERIFY(ready.wait(20000));
        QVERIFY(home.ready());
        QVERIFY(home.sections()->cards(QStringLiteral("playlists")));
        QCOMPARE(column(*home.sections()->cards(QStringLiteral("playlists")), CardListModel::TitleRole),
                 QStringList{QStringLiteral("Road")});
        QCOMPARE(column(sidebar, SidebarModel::TitleRole).mid(8),
                 (QStringList{QStringLiteral("YOUR PLAYLISTS"), QStringLiteral("Road"), QStringLiteral("MANAGE"),
                              QStringLiteral("Downloads"), QStringLiteral("Settings")}));
        // Row 11 is MANAGE's "Downloads", whose badge counts the one stored download.
        QCOMPARE(column(sidebar, SidebarModel::BadgeRole).at(11), QStringLiteral("1"));
        QCOMPARE(bar.likeSymbol(), QStringLiteral("heart.fill"));
    }

    // The card explaining Home shows while there is neither a play nor a like.
    void intro()
    {
        AppStateRig rig;
        LibraryStore &library = rig.state->library();
        library.createPlaylist(QStringLiteral("Road"), PlayerRig::tracks(2));
        library.recordSearch(QStringLiteral("lofi"));
        HomeModel home(*rig.state);
        // A playlist and a search do not hide the intro; only a like or a play does, and removing
        // the like brings it back.
        QVERIFY(home.introShown());
        library.toggleLike(PlayerRig::track(1));
        QVERIFY(!home.introShown());
        library.toggleLike(PlayerRig::track(1));
        QVERIFY(home.introShown());
        played(library, PlayerRig::track(2));
        QVERIFY(!home.introShown());
        home.openSearch();
        QCOMPARE(rig.state->route(), (Route{Kind::Search, {}}));
    }

    // "Play Non-Stop" always switches Non-Stop on, then seeds from the best there is.
    void playNonStop_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<QString>("call");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("toast");
        const Route home{Kind::Home, {}};
        // Rows go from the best seed to none: a liked song is queued directly; the long song seeds
        // only as a recent play; searches alone ask the catalog for the newest one with an empty
        // queue; nothing at all sends the user to Search with a toast.
        QTest::newRow("a candidate") << QStringLiteral("liked") << QStringList{PlayerRig::track(1).id} << QString()
                                     << home << QString();
        // A song of 25 minutes is never a candidate, but it is a recent play.
        QTest::newRow("a recent play only")
            << QStringLiteral("long play") << QStringList{PlayerRig::track(2).id} << QString() << home << QString();
        QTest::newRow("searches only") << QStringLiteral("searches") << QStringList()
                                       << QStringLiteral("search newest 25") << home << QString();
        QTest::newRow("nothing") << QString() << QStringList() << QString() << Route{Kind::Search, {}}
                                 << QStringLiteral("Search for a song first to seed your station.");
    }
    void playNonStop()
    {
        QFETCH(QString, library);
        QFETCH(QStringList, queue);
        QFETCH(QString, call);
        QFETCH(Route, route);
        QFETCH(QString, toast);
        AppStateRig rig;
        LibraryStore &store = rig.state->library();
        if (library == QLatin1String("liked"))
            store.toggleLike(PlayerRig::track(1));
        if (library == QLatin1String("long play"))
            played(store, PlayerRig::track(2, 25 * 60));
        if (library == QLatin1String("searches")) {
            store.recordSearch(QStringLiteral("oldest"));
            store.recordSearch(QStringLiteral("newest"));
        }
        HomeModel home(*rig.state);
        home.playNonStop();
        // Non-Stop is on in every row, even when nothing could seed it.
        QVERIFY(rig.player().nonStop());
        QStringList ids;
        for (const QueueItem &item : rig.player().queue())
            ids.append(item.track.id);
        QCOMPARE(ids, queue);
        if (!call.isEmpty())
            QTRY_VERIFY(rig.catalog->calls.contains(call));
        QCOMPARE(rig.state->route(), route);
        QCOMPARE(rig.state->toastText(), toast);
    }
};

QTEST_MAIN(TestHomeModel)
#include "tst_homemodel.moc"
