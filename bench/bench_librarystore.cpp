// A music library at every size limit at once: how long loading, saving and a history change take,
// on the main thread and on the writer thread, and the peak memory of the process.
// Usage: bench_librarystore [rounds]
#include "BenchLibrary.h"
#include "core/AppPaths.h"
#include "core/StringPool.h"
#include "music/LibraryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchLibrary::report;
using TestLibrary::idOf;

// ru_maxrss is the process's peak resident set, in kilobytes on Linux; it never falls, so later
// readings only grow.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    // A missing argument gives 20 rounds; text that is not a number reads as 0 and is raised to 1,
    // as is any count below 1.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    // Taken before the library is built, so the final difference counts only what the benchmark
    // itself added.
    const long baseline = peakKilobytes();

    const LibraryData data = TestLibrary::build();
    const QByteArray bytes = data.toJson();
    const QString path = AppPaths::support() + QStringLiteral("/library.json");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // The playlist-track figure is the constant 50 × 100, not counted from the data.
    std::printf("library.json: %.2f MB, %lld plays, %lld catalog tracks, %lld playlist tracks\n", bytes.size() / 1e6,
                static_cast<long long>(data.plays.size()), static_cast<long long>(data.catalog.size()), 50LL * 100);

    report("encode (writer thread)", rounds, [&] { (void)data.toJson(); });
    report("decode", rounds, [&] { (void)LibraryData::fromJson(bytes); });
    report("load: construct the store", rounds, [&] { LibraryStore store; });
    // Decoded once outside the timing, so each round measures only packing its texts into a new
    // pool.
    LibraryData arrived = *LibraryData::fromJson(bytes);
    report("pack texts read on a worker (main)", rounds, [&] {
        StringPool fresh(StringPool::Storage::Fresh);
        arrived.shareTexts(fresh);
    });
    report("write encoded bytes (QSaveFile, synced)", rounds, [&] {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    });
    report("encode and write synchronously", rounds, [&] {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data.toJson());
        file.commit();
    });

    LibraryStore store;
    {
        std::vector<double> mainThread, wholeSave;
        for (int i = 0; i < rounds; ++i) {
            // Each round gets a fresh loop connected before saveNow(); the connection ends when
            // the loop is destroyed.
            QEventLoop loop;
            QObject::connect(&store, &LibraryStore::saved, &loop, &QEventLoop::quit);
            QElapsedTimer timer;
            timer.start();
            store.saveNow();
            // Read before the loop runs, this is the time saveNow() holds the main thread; the
            // second reading adds the wait until saved arrives.
            mainThread.push_back(timer.nsecsElapsed() / 1e6);
            loop.exec();
            wholeSave.push_back(timer.nsecsElapsed() / 1e6);
        }
        BenchLibrary::print("saveNow() call, main thread", mainThread);
        BenchLibrary::print("saveNow() until written", wholeSave);
    }
    // Each round records one more play, so the play history grows by one per round.
    report("record() a play (statistics rebuilt)", rounds, [&] {
        store.record(PlayEvent{idOf(1), QDateTime::currentDateTimeUtc(), 100, 200.0, true, false});
    });
    QStringList someIDs;
    // Ids 0, 7, … 168: twenty-five tracks fetched once, so only registering them is timed.
    for (int i = 0; i < 25; ++i)
        someIDs.append(idOf(i * 7));
    const QList<Track> known = store.tracks(someIDs);
    report("registerTracks() of 25 known tracks", rounds, [&] { store.registerTracks(known); });

    // For example, a peak of 180 000 kB over a 30 000 kB baseline prints 175.8 MB and 146.5 MB.
    std::printf("peak memory: %.1f MB (%.1f MB above start)\n", peakKilobytes() / 1024.0,
                (peakKilobytes() - baseline) / 1024.0);
    return 0;
}
