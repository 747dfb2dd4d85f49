/*
 * Tests the upgrade that brings a version 6 database to version 7: the fields it adds with their
 * defaults, the conversion of WAV and Notation to text, that a second run changes nothing, and
 * that fields already present are left alone. Each test builds the old database in the fixture's
 * folder from the version6 script. It then calls either AppendNewFields, which only changes the
 * schema, or upgradeSchemaIfOld, which also reads and writes the stored dbVersion preference.
 * Further tests cover a read-only file, a step that fails partway, a file that is missing or no
 * database, and each kind of stored version text. Results are read through a fresh TestDatabase
 * opened after the call.
 */
#include "tests/app/app_fixture.h"
#include "tests/app/old_database.h"
#include "tests/app/test_database.h"

#include "app/db_version.h"
#include "app/exit_program.h"
#include "app/program_state.h"
#include "app/schema_upgrade.h"
#include "platform/registry/registry.h"

#include <QFile>

namespace lentaro::test {
namespace {

class SchemaUpgrade : public AppTest
{
protected:
    QString database() const { return path(QStringLiteral("lentaro.mdb")); }

    // Opening a TestDatabase on a missing path makes the file, so this works after a
    // QFile::remove. The extra text joins the same script run, so it can reshape the old schema
    // before the upgrade sees it.
    void makeVersion6(const QString& extra = {})
    {
        TestDatabase db(database());
        db.run(version6 + extra);
    }
};

TEST_F(SchemaUpgrade, GivesEveryNewFieldWithItsDefaultAndFillsExistingRows)
{
    makeVersion6();
    ASSERT_TRUE(AppendNewFields());
    EXPECT_TRUE(shownMessages().isEmpty());
    // A number of 0 means no error was recorded.
    EXPECT_EQ(lastError().number, 0);

    TestDatabase db(database());
    // endTime has no default, so older rows read Null in it. Every added field that has a default
    // must fill older rows with that default.
    const QStringList loopFields = {"endTime INTEGER -",       "lastPct INTEGER 50",
                                    "lastSelStart INTEGER 0",  "lastSelEnd INTEGER 0",
                                    "lastGridStart INTEGER 0", "lastGridWidth INTEGER 0",
                                    "gridVisible INTEGER 0"};
    for (const QString& table : {QStringLiteral("LoopPoints"), QStringLiteral("WaveLoopPoints")}) {
        const QStringList fields = db.fields(table);
        for (const QString& field : loopFields)
            EXPECT_TRUE(fields.contains(field))
                << table.toStdString() << ": " << field.toStdString();
    }
    EXPECT_TRUE(db.fields("CDs").contains("lastTrackIDSelected INTEGER 0"));
    EXPECT_TRUE(db.fields("CDs").contains("lastLoopSelected INTEGER 0"));
    EXPECT_TRUE(db.fields("Tracks").contains("lastPitchChange INTEGER 0"));
    EXPECT_TRUE(db.fields("Wave Files").contains("lastPitchChange INTEGER 0"));

    // Rows from before the upgrade read the defaults, not Null.
    EXPECT_EQ(db.rows("SELECT endTime, lastPct, lastSelStart, lastSelEnd, lastGridStart, "
                      "lastGridWidth, gridVisible FROM WaveLoopPoints"),
              QStringList{"<null>|50|0|0|0|0|0"});
    // CD 2 is a row the version6 script provides.
    EXPECT_EQ(db.rows("SELECT lastTrackIDSelected, lastLoopSelected FROM CDs WHERE CDid = 2"),
              QStringList{"0|0"});
    // Old fields keep what they held.
    EXPECT_EQ(db.rows("SELECT CDid, TrackNum, startTime, Comment, chords FROM LoopPoints"),
              QStringList{"2|1|61000|head|Eb7"});
}

TEST_F(SchemaUpgrade, KeepsTheContentsOfConvertedFields)
{
    makeVersion6();
    ASSERT_TRUE(AppendNewFields());

    TestDatabase db(database());
    // In the version6 script these fields are BLOB; afterwards they must be TEXT with no default.
    for (const QString& table : {QStringLiteral("Tracks"), QStringLiteral("LoopPoints")}) {
        const QStringList fields = db.fields(table);
        EXPECT_TRUE(fields.contains("WAV TEXT -")) << table.toStdString();
        EXPECT_TRUE(fields.contains("Notation TEXT -")) << table.toStdString();
    }
    // UTF-8 text stays that text; an empty value stays empty, Null stays Null.
    EXPECT_EQ(db.rows("SELECT TrackNum, typeof(WAV), WAV, typeof(Notation), Notation FROM Tracks "
                      "ORDER BY TrackNum"),
              (QStringList{QStringLiteral("1|null|<null>|text|/notes/\u00e9.pdf"),
                           "2|text||null|<null>"}));
    // Bytes that are no UTF-8 become one character each, so every byte can be had back.
    const QVariant wav = db.value("SELECT WAV FROM LoopPoints");
    // Every byte was stored as the character with that code, so converting back to Latin-1 gives
    // the original bytes one for one.
    EXPECT_EQ(wav.toString().toLatin1(), QByteArray::fromHex("52494646FF00C9"));
    EXPECT_EQ(db.value("SELECT typeof(WAV) FROM LoopPoints").toString(), "text");
}

TEST_F(SchemaUpgrade, RunningTwiceEqualsRunningOnce)
{
    makeVersion6();
    ASSERT_TRUE(AppendNewFields());
    QStringList once;
    {
        TestDatabase db(database());
        // The dump after the first run is the reference; a second run must match it and show no
        // box.
        once = db.dump();
    }
    ASSERT_TRUE(AppendNewFields());
    TestDatabase db(database());
    EXPECT_EQ(db.dump(), once);
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(SchemaUpgrade, LeavesExistingFieldsAsTheyAre)
{
    // A field that is there already keeps its type, default and contents: here a lastPct of
    // another type and a Notation that is memo already.
    QString older = version6;
    // Notation is made TEXT ahead of the upgrade, and lastPct is added as TEXT with default 'fast'
    // and then filled with 'slow'. The upgrade must not retype lastPct, must not replace its
    // default with 50, and must not touch either value.
    older.replace(QStringLiteral("lyrics TEXT, WAV BLOB, Notation BLOB"),
                  QStringLiteral("lyrics TEXT, WAV BLOB, Notation TEXT"));
    {
        TestDatabase db(database());
        db.run(older
               + QStringLiteral("; ALTER TABLE LoopPoints ADD COLUMN lastPct TEXT DEFAULT 'fast'"
                                "; UPDATE LoopPoints SET lastPct = 'slow', Notation = 'bar 12'"));
    }
    ASSERT_TRUE(AppendNewFields());
    TestDatabase db(database());
    EXPECT_TRUE(db.fields("LoopPoints").contains("lastPct TEXT 'fast'"));
    EXPECT_EQ(db.rows("SELECT lastPct, Notation FROM LoopPoints"), QStringList{"slow|bar 12"});
}

TEST_F(SchemaUpgrade, ReadOnlyDatabaseIsLeftAloneAndNotMarkedCurrent)
{
    makeVersion6();
    // The raw bytes are kept so the file can be compared after the failed attempt.
    const QByteArray before = readFile("lentaro.mdb");
    ASSERT_TRUE(QFile::setPermissions(database(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // The upgrade fails and shows exactly one box. No version is stored, so readDbVersion gives
    // "N/A" and the next start tries again. The file's bytes stay the same, and quits_ stays 0, so
    // the program goes on.
    EXPECT_FALSE(upgradeSchemaIfOld());

    EXPECT_EQ(shownMessages(), QStringList{"TableDef not Updatable! Unable to complete task."});
    EXPECT_EQ(readDbVersion(), "N/A");
    EXPECT_EQ(readFile("lentaro.mdb"), before);
    EXPECT_EQ(quits_, 0);
}

TEST_F(SchemaUpgrade, FailedStepUndoesTheWholeUpgrade)
{
    // WaveLoopPoints as a view takes no new field, so the upgrade cannot finish: the fields
    // added before the failing step must go again, and the version must not be stored.
    makeVersion6(QStringLiteral("; DROP TABLE WaveLoopPoints; CREATE VIEW WaveLoopPoints AS "
                                "SELECT waveFileID, startTime, Comment, chords, lyrics FROM "
                                "LoopPoints, \"Wave Files\""));
    QStringList before;
    {
        TestDatabase db(database());
        before = db.dump();
    }

    // The dump after the failure must equal the dump before it, so fields already added to the
    // earlier tables are gone too.
    EXPECT_FALSE(upgradeSchemaIfOld());

    TestDatabase db(database());
    EXPECT_EQ(db.dump(), before);
    EXPECT_EQ(readDbVersion(), "N/A");
    // The failing step's error is recorded with number 3000, and its description names the view.
    EXPECT_EQ(lastError().number, 3000);
    EXPECT_TRUE(lastError().description.contains("view")) << lastError().description.toStdString();
}

TEST_F(SchemaUpgrade, DatabaseThatCannotBeOpenedIsReportedAndEndsTheProgram)
{
    struct Case {
        const char* name;
        QByteArray contents; // null: no file at all
        QString reason;
    };
    // For the missing file the whole reason is checked. For the file that is no database only the
    // " Error is " prefix is checked, since the text after it comes from the database library.
    const Case cases[] = {
        {"missing", QByteArray(), QStringLiteral(" Error is File not found")},
        {"no database", QByteArray("this is a text file, not a database\n").repeated(40),
         QStringLiteral(" Error is ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(database());
        if (!c.contents.isNull())
            writeFile("lentaro.mdb", c.contents);
        // Prompts, quit count and gvExiting are reset, so one case's box or quit is not counted in
        // the next.
        prompts_ = forms::ScriptedPrompts();
        quits_ = 0;
        programState().gvExiting = false;

        EXPECT_FALSE(upgradeSchemaIfOld());

        ASSERT_EQ(shownMessages().size(), 1);
        const QString expected = QStringLiteral("Please inform the programmer that file ") + home()
                                 + QStringLiteral("/lentaro.mdb failed to open.") + c.reason;
        // startsWith is used because the message may go on after the reason.
        EXPECT_TRUE(shownMessages()[0].startsWith(expected)) << shownMessages()[0].toStdString();
        // A database that cannot be opened ends the program exactly once.
        EXPECT_EQ(quits_, 1);
        EXPECT_EQ(readDbVersion(), "N/A");
        // Opening never makes a database, nor touches a file that is none.
        EXPECT_EQ(readFile("lentaro.mdb"), c.contents);
        EXPECT_EQ(QFile::exists(database()), !c.contents.isNull());
    }
}

TEST_F(SchemaUpgrade, RunsOnlyWhenTheStoredVersionIsBelowSeven)
{
    struct Case {
        const char* stored; // nullptr: never stored
        bool runs;
    };
    // An unset, empty or "N/A" value, or any number below 7 such as "6.9", makes the upgrade run;
    // "7" and "7.5" do not. "12 apples" does not run either, so the text is not compared as a
    // string, where it would sort before "7", and not treated like an unreadable value.
    const Case cases[] = {
        {nullptr, true}, {"", true},   {"N/A", true},  {"6", true},
        {"6.9", true},   {"7", false}, {"7.5", false}, {"12 apples", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(unset)");
        QFile::remove(database());
        makeVersion6();
        // Deleting the whole settings key makes the unset case truly unset each round; otherwise
        // the previous round's stored version would remain.
        registry::deleteKey(registry::RootKey::CurrentUser,
                            "Software\\VB and VBA Program Settings");
        if (c.stored)
            writeDbVersion(QString::fromUtf8(c.stored));

        // upgradeSchemaIfOld returns true both when it upgrades and when it has nothing to do.
        EXPECT_TRUE(upgradeSchemaIfOld());

        TestDatabase db(database());
        EXPECT_EQ(db.fields("CDs").contains("lastLoopSelected INTEGER 0"), c.runs);
        // After a run the stored version is "7". Otherwise the stored text stays exactly as
        // written, so "7.5" is not rewritten.
        if (c.runs)
            EXPECT_EQ(readDbVersion(), "7");
        else
            EXPECT_EQ(readDbVersion(), QString::fromUtf8(c.stored));
    }
}

TEST_F(SchemaUpgrade, StoresTheVersionAsThePreferencesStoreTheirValues)
{
    makeVersion6();
    ASSERT_TRUE(upgradeSchemaIfOld());
    registry::Value value;
    // The version sits under the same Preferences key as the preferences, as the binary bytes of
    // its text, the form the settings tests expect for "44100".
    ASSERT_TRUE(registry::getValue(registry::RootKey::CurrentUser,
                                   "Software\\VB and VBA Program Settings\\Lentaro\\Preferences",
                                   "dbVersion", value)
                    .ok());
    EXPECT_EQ(value, registry::Value::binary(std::string_view("7")));
}

} // namespace
} // namespace lentaro::test
