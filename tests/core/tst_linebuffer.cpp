/*
 * Tests LineBuffer, which turns raw byte reads into finished lines. It decodes UTF-8 across read
 * boundaries and ends a line at LF, CR LF or a lone CR. Each feed returns the lines it completed,
 * and flush returns the unterminated rest. cutsLines runs a row's reads through one buffer,
 * compares each feed's result and then the flush's, and checks that a second flush is empty.
 * keepsWorkingAfterFlush shows the buffer can be fed again after a flush.
 */
#include "core/LineBuffer.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestLineBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the reads, and what each feed and the final flush return.
    void cutsLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        // returned holds one list per read plus one more for the final flush.
        QTest::addColumn<QList<QStringList>>("returned");

        QTest::newRow("line spread over reads, rest flushed")
            << QList<QByteArray>{"a", "b", "c\r\nde"} << QList<QStringList>{{}, {}, {u"abc"_s}, {u"de"_s}};
        // Empty lines are never returned, however they are terminated.
        QTest::newRow("only terminators") << QList<QByteArray>{"\n\n\r\n"} << QList<QStringList>{{}, {}};
        // Each lone CR ends a line, so progress redraws come out as separate lines.
        QTest::newRow("lone CR redraws") << QList<QByteArray>{"10%\r20%\r30%\n"}
                                         << QList<QStringList>{{u"10%"_s, u"20%"_s, u"30%"_s}, {}};
        // A lead byte is held back until its continuation bytes arrive.
        QTest::newRow("two-byte character split")
            << QList<QByteArray>{"\xC3", "\xA9\n"} << QList<QStringList>{{}, {u"é"_s}, {}};
        QTest::newRow("three-byte character split twice")
            << QList<QByteArray>{"x\xE2", "\x82", "\xAC\r"} << QList<QStringList>{{}, {}, {u"x€"_s}, {}};
        // An invalid byte becomes U+FFFD, and the line is kept.
        QTest::newRow("invalid byte repaired") << QList<QByteArray>{"a\xFF"
                                                                    "b\n"}
                                               << QList<QStringList>{{u"a\uFFFDb"_s}, {}};
        QTest::newRow("other whitespace kept")
            << QList<QByteArray>{"  x \t\n\t"} << QList<QStringList>{{u"  x \t"_s}, {u"\t"_s}};
        // A trailing CR ends "second" at once instead of waiting for a possible LF; since empty
        // lines are dropped, a later LF would add nothing.
        QTest::newRow("terminator at the start of the next read")
            << QList<QByteArray>{"first", "\nsecond", "\r"} << QList<QStringList>{{}, {u"first"_s}, {u"second"_s}, {}};
        QTest::newRow("nothing at all") << QList<QByteArray>{""} << QList<QStringList>{{}, {}};
        // yt-dlp's "ERROR: \r[download] Got error: …" (2023 glues it to markers): the error keeps
        // the text after its last CR.
        QTest::newRow("error message after a CR")
            << QList<QByteArray>{"MVPP|Exec|doneERROR: \r[download] Got", " error\rGiving up\r\nnext\r"}
            << QList<QStringList>{{}, {u"MVPP|Exec|doneERROR: Giving up"_s, u"next"_s}, {}};
        // The CR after "ERROR: " drops the text before it but keeps the prefix, giving "ERROR:
        // tail" at flush.
        QTest::newRow("error ended by CR LF, or flushed") << QList<QByteArray>{"ERROR: gone\r\nERROR: \rtail"}
                                                          << QList<QStringList>{{u"ERROR: gone"_s}, {u"ERROR: tail"_s}};

        // A line keeps its first 64 KiB of whole characters and says how many bytes it had beyond.
        const qsizetype cap = 64 * 1024;
        // The kept text is followed by an ellipsis (U+2026) and the count of bytes cut.
        const auto capped = [](const QString &kept, qint64 left) {
            return kept + u"\u2026 (%1 bytes left out)"_s.arg(left);
        };
        // 65546 'a' bytes keep 65536 characters and report 10 left out; "b" still arrives as its
        // own line.
        QTest::newRow("long line in one read") << QList<QByteArray>{QByteArray(cap + 10, 'a') + "\nb\n"}
                                               << QList<QStringList>{{capped(QString(cap, u'a'), 10), u"b"_s}, {}};
        // After 65535 'a' bytes, the two-byte é cannot fit whole in the one byte left, so it is
        // cut too: 2 + 65536 = 65538 bytes left out, and the line shows only at flush.
        QTest::newRow("endless line over reads, flushed")
            << QList<QByteArray>{QByteArray(cap - 1, 'a'), "\xC3\xA9", QByteArray(cap, 'b')}
            << QList<QStringList>{{}, {}, {}, {capped(QString(cap - 1, u'a'), cap + 2)}};
    }

    void cutsLines()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QList<QStringList>, returned);
        QCOMPARE(returned.size(), reads.size() + 1);

        LineBuffer buffer;
        for (qsizetype i = 0; i < reads.size(); ++i)
            QCOMPARE(buffer.feed(reads[i]), returned[i]);
        QCOMPARE(buffer.flush(), returned.last());
        // A second flush returns nothing, so a flush empties the buffer.
        QCOMPARE(buffer.flush(), QStringList());
    }

    void keepsWorkingAfterFlush()
    {
        LineBuffer buffer;
        QCOMPARE(buffer.feed("tail"), QStringList());
        QCOMPARE(buffer.flush(), QStringList{u"tail"_s});
        QCOMPARE(buffer.feed("next\n"), QStringList{u"next"_s});
    }
};

QTEST_APPLESS_MAIN(TestLineBuffer)
#include "tst_linebuffer.moc"
