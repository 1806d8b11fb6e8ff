/*
 * Tests the downloader's settings models without any window: picker option lists and selection,
 * stepper clamping and labels, choosing a download folder from a URL, the folder chooser model
 * over a real folder tree, the output-template caption and the subtitle switch. Each test creates
 * a TestEnvironment first, then writes whatever the store should already hold, and only then
 * builds Tabs, so the models read those values when they are made. A second Tabs or a standalone
 * Setting on the same key shows that a write through one object reaches every other reader of the
 * store, with the signals counted by QSignalSpy.
 */
#include "TestEnvironment.h"
#include "core/SettingsStore.h"
#include "ui/settings/FolderChooserModel.h"
#include "ui/settings/FormatSettingsModel.h"
#include "ui/settings/GeneralSettingsModel.h"
#include "ui/settings/NetworkSettingsModel.h"
#include "ui/settings/Setting.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The three downloader tabs, as one window builds them.
struct Tabs
{
    // Tests construct Tabs after writing the store, because the checks expect each model to show
    // the stored value from the start.
    GeneralSettingsModel general;
    FormatSettingsModel formats;
    NetworkSettingsModel network;

    // Any name other than container or audioFormat returns the cookies picker, so a misspelt name
    // in a data row tests cookies instead of failing.
    SettingPicker *picker(const QString &name)
    {
        if (name == QLatin1String("container"))
            return formats.container();
        if (name == QLatin1String("audioFormat"))
            return formats.audioFormat();
        return network.cookies();
    }

    // As with picker, any unmatched name falls through to the network timeout stepper.
    SettingStepper *stepper(const QString &name)
    {
        if (name == QLatin1String("maxConcurrent"))
            return general.maxConcurrent();
        if (name == QLatin1String("retries"))
            return network.retries();
        if (name == QLatin1String("fragments"))
            return network.fragments();
        return network.timeout();
    }
};

// Splits on single spaces only, so "mp4 mkv webm" gives three entries; a doubled space would add
// an empty entry.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// Reads one role from each option map, in order; an option without that role contributes an empty
// string, which would then fail the comparison.
QStringList column(const QVariantList &options, const QString &role)
{
    QStringList values;
    for (const QVariant &option : options)
        values.append(option.toMap().value(role).toString());
    return values;
}

} // namespace

class TestSettingsModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the shown texts with the stored values position by position; the cookies row
    // expects eight browsers, and safari is not among them.
    void pickerRows_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("container") << "container" << words("MP4 MKV WEBM") << words("mp4 mkv webm");
        QTest::newRow("audio") << "audioFormat" << words("MP3 M4A OPUS FLAC WAV AAC VORBIS")
                               << words("mp3 m4a opus flac wav aac vorbis");
        QTest::newRow("cookies, no Safari")
            << "cookies" << words("None Chrome Firefox Edge Brave Chromium Opera Vivaldi")
            << words("none chrome firefox edge brave chromium opera vivaldi");
    }

    // Run in a fresh environment with nothing stored, so the options come out exactly as the model
    // builds them, and order matters in both columns.
    void pickerRows()
    {
        QFETCH(QString, picker);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, values);
        TestEnvironment env;
        Tabs tabs;
        const QVariantList options = tabs.picker(picker)->options();
        QCOMPARE(column(options, QStringLiteral("text")), texts);
        QCOMPARE(column(options, QStringLiteral("value")), values);
    }

    // Index -1 marks a stored text that matches no option's value exactly: "MKV" is not "mkv" and
    // "Firefox" is not "firefox", yet value() still reports the stored text unchanged.
    void pickerSelection_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::newRow("container default") << "container"
                                           << "mergeContainer"
                                           << "" << 0 << "mp4";
        QTest::newRow("container mkv") << "container"
                                       << "mergeContainer"
                                       << "mkv" << 1 << "mkv";
        QTest::newRow("container MKV") << "container"
                                       << "mergeContainer"
                                       << "MKV" << -1 << "MKV";
        QTest::newRow("audio default") << "audioFormat"
                                       << "audioFormat"
                                       << "" << 0 << "mp3";
        QTest::newRow("audio vorbis") << "audioFormat"
                                      << "audioFormat"
                                      << "vorbis" << 6 << "vorbis";
        QTest::newRow("audio alac") << "audioFormat"
                                    << "audioFormat"
                                    << "alac" << -1 << "alac";
        QTest::newRow("cookies default") << "cookies"
                                         << "cookiesBrowser"
                                         << "" << 0 << "none";
        QTest::newRow("cookies vivaldi") << "cookies"
                                         << "cookiesBrowser"
                                         << "vivaldi" << 7 << "vivaldi";
        QTest::newRow("cookies safari") << "cookies"
                                        << "cookiesBrowser"
                                        << "safari" << -1 << "safari";
        QTest::newRow("cookies Firefox") << "cookies"
                                         << "cookiesBrowser"
                                         << "Firefox" << -1 << "Firefox";
    }

    void pickerSelection()
    {
        QFETCH(QString, picker);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, value);
        TestEnvironment env;
        // An empty stored column means the key stays absent, so the default rows check index 0
        // with nothing written.
        if (!stored.isEmpty())
            SettingsStore::set(key, stored);
        Tabs tabs;
        SettingPicker *control = tabs.picker(picker);
        QCOMPARE(control->currentIndex(), index);
        QCOMPARE(control->value(), value);
        // Showing it, and a press outside the list, never rewrite what is stored.
        control->activate(-1);
        // One past the last option, such as 3 for the container's three entries, counts as outside
        // the list just as -1 does.
        control->activate(int(control->options().size()));
        // Nothing is stored for the default rows even after both activations, and the stored text
        // is not replaced by the option it resembles.
        QCOMPARE(SettingsStore::isStored(key), !stored.isEmpty());
        QCOMPARE(SettingsStore::string(key), value);
    }

    // The store starts with values that match no option; picking an entry replaces them with that
    // option's lower-case value.
    void pickingStoresLowerCase()
    {
        TestEnvironment env;
        SettingsStore::set(QStringLiteral("mergeContainer"), QStringLiteral("MKV"));
        SettingsStore::set(QStringLiteral("cookiesBrowser"), QStringLiteral("safari"));
        Tabs tabs;
        Tabs otherWindow;
        // The spy watches a picker in a separate Tabs, so the single signal shows the write
        // through one window reaching the other.
        QSignalSpy spy(otherWindow.formats.container(), &SettingPicker::currentIndexChanged);
        tabs.formats.container()->activate(2);
        QCOMPARE(SettingsStore::string(QStringLiteral("mergeContainer")), QStringLiteral("webm"));
        QCOMPARE(otherWindow.formats.container()->currentIndex(), 2);
        QCOMPARE(spy.size(), 1);
        tabs.network.cookies()->activate(0);
        // The network snapshot reads the same key, so the cookies choice is seen there as "none"
        // at once.
        QCOMPARE(SettingsStore::networkSnapshot().cookiesBrowser, QStringLiteral("none"));
    }

    // Presses beyond a bound stop there: 9 presses up from 2 stop at 6; timeout steps by 5, so 30
    // + 3 × 5 = 45, while 70 presses up (30 + 350) stop at 300.
    void steppers_data()
    {
        QTest::addColumn<QString>("stepper");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("presses"); // up when positive
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("downloads at start") << "maxConcurrent"
                                            << "maxConcurrent" << 0 << 2 << "Simultaneous downloads: 2";
        QTest::newRow("downloads stop at 1") << "maxConcurrent"
                                             << "maxConcurrent" << -5 << 1 << "Simultaneous downloads: 1";
        QTest::newRow("downloads stop at 6") << "maxConcurrent"
                                             << "maxConcurrent" << 9 << 6 << "Simultaneous downloads: 6";
        QTest::newRow("retries stop at 0") << "retries"
                                           << "retries" << -20 << 0 << "Retries: 0";
        QTest::newRow("retries stop at 50") << "retries"
                                            << "retries" << 60 << 50 << "Retries: 50";
        QTest::newRow("fragments stop at 1") << "fragments"
                                             << "fragments" << -9 << 1 << "Concurrent fragments: 1";
        QTest::newRow("fragments stop at 16") << "fragments"
                                              << "fragments" << 20 << 16 << "Concurrent fragments: 16";
        QTest::newRow("timeout at start") << "timeout"
                                          << "timeout" << 0 << 30 << "Network timeout: 30s";
        QTest::newRow("timeout steps by 5") << "timeout"
                                            << "timeout" << 3 << 45 << "Network timeout: 45s";
        QTest::newRow("timeout stops at 5") << "timeout"
                                            << "timeout" << -10 << 5 << "Network timeout: 5s";
        QTest::newRow("timeout stops at 300") << "timeout"
                                              << "timeout" << 70 << 300 << "Network timeout: 300s";
    }

    // The sign of presses picks the direction, and zero presses checks the starting value and
    // label.
    void steppers()
    {
        QFETCH(QString, stepper);
        QFETCH(QString, key);
        QFETCH(int, presses);
        QFETCH(int, value);
        QFETCH(QString, label);
        TestEnvironment env;
        Tabs tabs;
        SettingStepper *control = tabs.stepper(stepper);
        for (int i = 0; i < std::abs(presses); ++i)
            presses > 0 ? control->stepUp() : control->stepDown();
        QCOMPARE(control->value(), value);
        QCOMPARE(control->label(), label);
        // A screen reader reads the label without the value, which the control reads itself.
        QCOMPARE(control->name(), label.section(u':', 0, 0));
        // Each press is written through, so the store holds the clamped value under the same key.
        QCOMPARE(SettingsStore::integer(key), value);
    }

    void aPressAtTheBoundWritesNothing()
    {
        TestEnvironment env;
        // Stored as a string, the way the value is held when read back after a restart.
        SettingsStore::set(QStringLiteral("timeout"), QStringLiteral("300")); // as read after a restart
        Tabs tabs;
        QSignalSpy spy(tabs.network.timeout(), &SettingStepper::valueChanged);
        tabs.network.timeout()->stepUp();
        QCOMPARE(tabs.network.timeout()->label(), QStringLiteral("Network timeout: 300s"));
        // The store still holds the exact string set above, so the press at the bound did not
        // write.
        QCOMPARE(SettingsStore::value(QStringLiteral("timeout")), QVariant(QStringLiteral("300")));
        QCOMPARE(spy.size(), 0);
    }

    // A stored 9 lies above the stepper's maximum of 6; it is shown clamped but kept in the label
    // and the store until the user steps down or types a value.
    void aValueOutsideTheRangeStaysUntilTheUserSteps()
    {
        TestEnvironment env;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 9);
        Tabs tabs;
        SettingStepper *stepper = tabs.general.maxConcurrent();
        // The control's position is clamped to 6 while the label below still reports the stored 9.
        QCOMPARE(stepper->shown(), 6);
        QCOMPARE(stepper->label(), QStringLiteral("Simultaneous downloads: 9"));
        stepper->stepUp();
        // Stepping up from the clamped maximum writes nothing, so 9 survives.
        QCOMPARE(SettingsStore::integer(QStringLiteral("maxConcurrent")), 9);
        stepper->stepDown();
        // Stepping down starts from the shown 6, not the stored 9: 6 − 1 = 5.
        QCOMPARE(stepper->label(), QStringLiteral("Simultaneous downloads: 5"));
        stepper->modify(40); // a spin box's typed value, clamped
        QCOMPARE(SettingsStore::integer(QStringLiteral("maxConcurrent")), 6);
    }

    // Only file URLs change the folder, with percent-escapes decoded; network schemes and the
    // empty URL of a cancelled dialog leave it as it was.
    void chooseFolder_data()
    {
        QTest::addColumn<QUrl>("chosen");
        QTest::addColumn<QString>("stored"); // empty: unchanged
        QTest::newRow("local folder") << QUrl::fromLocalFile(QStringLiteral("/media/disk/Videos"))
                                      << "/media/disk/Videos";
        QTest::newRow("name with spaces") << QUrl(QStringLiteral("file:///home/a/My%20Films")) << "/home/a/My Films";
        QTest::newRow("network place") << QUrl(QStringLiteral("smb://nas/share/videos")) << "";
        QTest::newRow("sftp place") << QUrl(QStringLiteral("sftp://host/home/a")) << "";
        QTest::newRow("cancelled") << QUrl() << "";
    }

    void chooseFolder()
    {
        QFETCH(QUrl, chosen);
        QFETCH(QString, stored);
        TestEnvironment env;
        Tabs tabs;
        // A Setting separate from the model, on the same key, shows what the model wrote and
        // signals once per change.
        const Setting folder(QStringLiteral("downloadFolder"), QString());
        const QString before = folder.value().toString();
        QSignalSpy spy(&folder, &Setting::valueChanged);
        tabs.general.chooseFolder(chosen);
        // When nothing should change, the folder must still read what it read before the call.
        QCOMPARE(folder.value().toString(), stored.isEmpty() ? before : stored);
        QCOMPARE(spy.size(), stored.isEmpty() ? 0 : 1);
        QCOMPARE(SettingsStore::isStored(QStringLiteral("downloadFolder")), !stored.isEmpty());
    }

    // The folder chooser over a home holding Downloads (empty), Music (albums and Live) and Locked
    // (not writable): from `start`, a new folder `name` made, row `select` highlighted, a path
    // `typed`, then Choose. `chosen` is what it answers (empty: nothing), `message` why not.
    void folderChooser_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("select");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        // Builds one data row per call; message defaults to empty, meaning the chooser reports
        // neither error nor hint.
        const auto row = [](const char *tag, const char *start, const QString &name, int select, const QString &typed,
                            const char *chosen, const QString &message = {}) {
            QTest::newRow(tag) << QString::fromUtf8(start) << name << select << typed << QString::fromUtf8(chosen)
                               << message;
        };
        row("an empty folder can be chosen", "Downloads", {}, -1, {}, "Downloads");
        // Neither Gone nor Deeper exists, so the chooser climbs past both to Music.
        row("a gone folder opens its parent", "Music/Gone/Deeper", {}, -1, {}, "Music");
        row("the highlighted sub-folder", "Music", {}, 1, {}, "Music/Live");
        // The spaces around the name are trimmed before the folder is made.
        row("a new folder is made and highlighted", "Downloads", u" Clips 2026 "_s, -1, {}, "Downloads/Clips 2026");
        // The taken name is reported, and Choose still answers the folder being shown.
        row("a taken name", "Music", u"Live"_s, -1, {}, "Music", u"\u201cLive\u201d already exists here."_s);
        row("a name after a colon is made where shown", "Downloads", u":x"_s, -1, {}, "Downloads/:x");
        // The _s literal takes its length from the literal, so the embedded NUL stays in the name.
        row("a NUL in a name", "Downloads", u"a\0b"_s, -1, {}, "Downloads",
            u"A folder name cannot contain a null character."_s);
        // A typed path wins over the highlighted row, and "~" stands for the home folder.
        row("a typed path over a highlighted row", "Music", {}, 0, u"~/Downloads"_s, "Downloads");
        row("a typed path inside the shown folder", "Music", {}, -1, u"albums"_s, "Music/albums");
        // A typed path that does not exist gets no answer, though Choose stays enabled because
        // something is typed.
        row("a typed path that is not there", "Music", {}, -1, u"Live/Nowhere"_s, "",
            u"There is no folder \u201cLive/Nowhere\u201d."_s);
        row("a NUL in a typed path", "Music", {}, -1, u"Live/a\0b"_s, "", u"A path cannot contain a null character."_s);
        row("a folder that cannot be written", "Locked", {}, -1, {}, "",
            u"You cannot write to \u201cLocked\u201d, so downloads cannot be saved there."_s);
    }
    void folderChooser()
    {
        QFETCH(QString, start);
        QFETCH(QString, name);
        QFETCH(int, select);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        TestEnvironment env;
        const QDir home = QDir::home();
        // Locked is left with read and execute permission for its owner only, so it can be listed
        // but not written.
        for (const char *folder : {"Downloads", "Music/Live", "Music/albums", "Locked"})
            QVERIFY(home.mkpath(QLatin1String(folder)));
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("Locked")), QFile::ReadOwner | QFile::ExeOwner));
        // The superuser writes into Locked too, though not into the kernel's settings.
        if (start == QLatin1String("Locked") && QFileInfo(home.filePath(start)).isWritable()) {
            // /proc/sys stands in for Locked, and the expected message names its last component,
            // sys.
            start = QStringLiteral("/proc/sys");
            message.replace(QLatin1String("Locked"), QLatin1String("sys"));
            if (QFileInfo(start).isWritable())
                QSKIP("this user writes into any folder");
        }
        FolderChooserModel chooser;
        // The tester checks the model's consistency through every change that follows, reporting
        // problems as QtTest failures.
        QAbstractItemModelTester tester(&chooser, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy answers(&chooser, &FolderChooserModel::chosen);
        chooser.start(home.filePath(start));
        // A fresh start highlights no row.
        QCOMPARE(chooser.selected(), -1);
        if (!name.isEmpty()) {
            chooser.setNewName(name);
            chooser.create();
        }
        if (select >= 0)
            chooser.setSelected(select);
        if (!typed.isEmpty())
            chooser.setPathText(typed);
        // Choose is enabled whenever an answer is expected or a path is typed, so an unwritable
        // folder with nothing typed disables it.
        QCOMPARE(chooser.canChoose(), !chosen.isEmpty() || !typed.isEmpty());
        chooser.choose();
        // The answer is a URL; it is compared as a path relative to home, so home/Music/Live reads
        // "Music/Live", and only the first answer counts.
        QCOMPARE(answers.isEmpty() ? QString() : home.relativeFilePath(answers.first().first().toUrl().toLocalFile()),
                 chosen);
        // Error and hint are joined, so a row's expected message may come from either of them.
        QCOMPARE(chooser.error() + chooser.chooseHint(), message);
    }

    // The template is not validated: blank values are stored as typed, and reset writes the
    // default even when the stored value already equals it.
    void resetTemplate()
    {
        TestEnvironment env;
        Tabs tabs;
        const QString fallback = QStringLiteral("%(title)s [%(id)s].%(ext)s");
        Setting field(QStringLiteral("outputTemplate"), fallback);
        const QString variables = tabs.general.variablesText();
        QSignalSpy captionChanges(&tabs.general, &GeneralSettingsModel::variablesTextChanged);
        // Not validated: stored as typed, and while blank the caption says what downloads are named.
        for (const QString &blank : {QString(), QStringLiteral("  ")}) {
            field.setValue(blank);
            QCOMPARE(SettingsStore::string(QStringLiteral("outputTemplate")), blank);
            // Every U+2060 is stripped from both sides, so the check does not depend on where
            // those characters sit in the caption.
            QCOMPARE(tabs.general.variablesText().remove(QChar(0x2060)),
                     QString(variables).remove(QChar(0x2060)) +
                         QStringLiteral("\nLeft empty, files are named by the default: ") + fallback);
        }
        // The plain caption is a single line, so the note for a blank template follows a line
        // break.
        QVERIFY(!variables.contains(u'\n'));
        tabs.general.resetTemplate();
        QCOMPARE(field.value(), QVariant(fallback));
        QCOMPARE(tabs.general.variablesText(), variables);
        // Three template writes follow the spy, and three caption signals are expected.
        QCOMPARE(captionChanges.size(), 3);
        SettingsStore::remove(QStringLiteral("outputTemplate"));
        // With the key removed the value still reads as the default, yet reset stores it again.
        tabs.general.resetTemplate(); // unchanged, but stored again
        QVERIFY(SettingsStore::isStored(QStringLiteral("outputTemplate")));
    }

    // Whether the subtitle options are enabled follows writeSubs alone; languages and
    // auto-subtitles keep what was set while the options are disabled.
    void subtitleOptionsFollowDownloadSubtitles()
    {
        TestEnvironment env;
        Tabs tabs;
        Tabs otherWindow;
        QSignalSpy spy(&otherWindow.formats, &FormatSettingsModel::subtitleOptionsEnabledChanged);
        QVERIFY(!tabs.formats.subtitleOptionsEnabled());
        Setting writeSubs(QStringLiteral("writeSubs"), false);
        Setting languages(QStringLiteral("subLangs"), QStringLiteral("en.*"));
        Setting autoSubs(QStringLiteral("autoSubs"), false);
        writeSubs.setValue(true);
        QVERIFY(otherWindow.formats.subtitleOptionsEnabled());
        languages.setValue(QStringLiteral("de"));
        autoSubs.setValue(true);
        writeSubs.setValue(false);
        QVERIFY(!tabs.formats.subtitleOptionsEnabled());
        // Only the two writeSubs changes signal in the other window; the languages and autoSubs
        // writes in between do not.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(languages.value(), QVariant(QStringLiteral("de")));
        QCOMPARE(autoSubs.value(), QVariant(true));
    }
};

// No window is built here, so the tests run under a core application without a GUI.
QTEST_GUILESS_MAIN(TestSettingsModels)
#include "tst_settingsmodels.moc"
