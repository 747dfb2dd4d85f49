/*
 * Tests the CD fields of the shown main window: the title, artist and comments line edits, the
 * track grid's right-click menu, and its notation-file actions. Each test shows generated discs
 * with showDiscs and drives the widgets with QTest key and mouse events or emitted signals. It
 * then reads the stored rows back through db(), count() and storedTrackField(). Messages, file
 * dialogs and opened URLs are recorded, not shown, and answers are queued in prompts_ before the
 * action that asks for them. Disc changes go through useDrive, checkCDPresent and the scripted
 * discChanges_.
 */
#include "tests/cd/cd_shown_rig_fixture.h"

#include "app/program_state.h"
#include "mainwindow/main_state.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/app/url_recorder.h"

#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace lentaro::test {

namespace {

using namespace std::chrono_literals;

class CdFieldsTest : public CdShownRigTest
{
protected:
    QString discField(const char* field)
    {
        QSqlQuery query(db());
        // One column of the current disc's row in CDs; the field name goes into the SQL unquoted,
        // and "no row" comes back when the disc has none.
        query.exec(QStringLiteral("SELECT %1 FROM CDs WHERE CDid=%2")
                       .arg(QLatin1String(field))
                       .arg(rig().state().currentCDid));
        return query.next() ? query.value(0).toString() : QStringLiteral("no row");
    }
    void linkTrack1(const QVariant& notation)
    {
        QSqlQuery query(db());
        // A null QVariant stores NULL, not an empty string, so the cases can tell no link from an
        // empty one.
        query.prepare(QStringLiteral("UPDATE Tracks SET Notation=? WHERE CDid=? AND TrackNum=1"));
        query.addBindValue(notation);
        query.addBindValue(rig().state().currentCDid);
        ASSERT_TRUE(query.exec());
        // The display is refreshed so the grid and menu read the new link, and the grid must stand
        // on track 1 for the menu to act on it.
        side().refreshDisplayForNewCD();
        ASSERT_EQ(gridTrack(), 1);
    }
    void rightClickGrid()
    {
        QTableView& grid = *rig().tgTracks;
        // Emits the grid's context-menu signal at the centre of track 1's name cell, as a right
        // click would, with no real mouse event.
        emit grid.customContextMenuRequested(grid.visualRect(cellOf(1, "TrackName")).center());
    }
};

TEST_F(CdFieldsTest, TheCaptionFollowsTheTitleAtEveryKeyAndTheTitleIsStoredOnLeaving)
{
    showDiscs({fourTrackDisc()});
    QLineEdit& title = *rig().CDTitle;
    QStringList captions;
    // Records every caption change, in order, so both the number of changes and their texts are
    // checked.
    QObject::connect(&rig(), &QWidget::windowTitleChanged,
                     [&captions](const QString& caption) { captions << caption; });

    // The caption changes at each key, once for the cleared title, then for "A" and "Ab"; Return
    // then stores the title.
    title.selectAll();
    QTest::keyClick(&title, Qt::Key_Backspace);
    QTest::keyClicks(&title, QStringLiteral("Ab"));
    QTest::keyClick(&title, Qt::Key_Return);

    EXPECT_EQ(captions, (QStringList{"Lentaro: ", "Lentaro: A", "Lentaro: Ab"}));
    EXPECT_EQ(discField("Title"), QStringLiteral("Ab"));
}

TEST_F(CdFieldsTest, TheArtistTypedIsStoredAndAStatusTextNever)
{
    showDiscs({fourTrackDisc()});
    // Only typed text is stored. After setText replaces the typed "Nina", Return leaves the stored
    // artist at its placeholder. Typing again marks the field, and the whole shown text is stored.
    QTest::keyClicks(rig().Artist, QStringLiteral("Nina"));
    rig().Artist->setText(QStringLiteral("shown, not typed"));
    QTest::keyClick(rig().Artist, Qt::Key_Return);
    EXPECT_EQ(discField("Artist"), QStringLiteral("Artist"));

    QTest::keyClicks(rig().Artist, QStringLiteral(" Simone"));
    QTest::keyClick(rig().Artist, Qt::Key_Return);
    EXPECT_EQ(discField("Artist"), QStringLiteral("shown, not typed Simone"));
}

TEST_F(CdFieldsTest, ATitleTheDatabaseRefusesShowsTheCdsDataError)
{
    showDiscs({fourTrackDisc()});
    // The connection becomes read-only, so the title's write is refused.
    QSqlQuery(db()).exec(QStringLiteral("PRAGMA query_only = 1"));

    QTest::keyClicks(rig().CDTitle, QStringLiteral(" 2"));
    QTest::keyClick(rig().CDTitle, Qt::Key_Return);

    // The refused title keeps its stored value, and exactly one message reports the data error
    // number for the CDs control.
    EXPECT_EQ(discField("Title"), QStringLiteral("CD Title"));
    EXPECT_EQ(shownMessages(),
              QStringList{QStringLiteral("Please inform programmer that there has been a data "
                                         "error 3146 in the CDs control (send e-mail to "
                                         "support@lentaro.org)")});
}

struct ArtistCase {
    const char* text;
    const char* selected;
};

class ArtistOnEntering : public CdFieldsTest, public ::testing::WithParamInterface<ArtistCase>
{};

// On entering the field, the text is selected only when it is the placeholder word in any letter
// case; "Artists" or an empty field selects nothing.
TEST_P(ArtistOnEntering, SelectsOnlyThePlaceholder)
{
    showDiscs({fourTrackDisc()});
    QLineEdit& artist = *rig().Artist;
    artist.setText(QLatin1String(GetParam().text));
    QFocusEvent entering(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&artist, &entering);
    EXPECT_EQ(artist.selectedText(), QLatin1String(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(Fields, ArtistOnEntering,
                         ::testing::Values(ArtistCase{"Artist", "Artist"},
                                           ArtistCase{"ARTIST", "ARTIST"},
                                           ArtistCase{"Artists", ""}, ArtistCase{"", ""}));

TEST_F(CdFieldsTest, ARightClickExplainsTheFieldAndALeftClickNot)
{
    showDiscs({fourTrackDisc()});
    // Left clicks show nothing. Context-menu requests on Artist, CDTitle and Comments show one
    // explanation each, in that order.
    for (QLineEdit* field : {rig().Artist, rig().CDTitle, rig().Comments})
        QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(shownMessages().isEmpty());

    for (QLineEdit* field : {rig().Artist, rig().CDTitle, rig().Comments})
        emit field->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(shownMessages(),
              (QStringList{"Displays the artist for the CD currently in the drive. Not editable "
                           "if no CD is present",
                           "Displays the title of the CD currently in the drive. Not editable if "
                           "no CD is present",
                           "Use this space to enter comments as long as you like about the track "
                           "currently selected in the Tracks list."}));
}

TEST_F(CdFieldsTest, CommentsBelongToTheRowTheyWereTypedForAndHoldTheGridStill)
{
    showDiscs({fourTrackDisc()});
    rig().tgTracks->setCurrentIndex(cellOf(2, "TrackName"));
    ASSERT_EQ(rig().lblTrackComments->text(), QStringLiteral("Track 2 Comments"));
    // After typing, track highlighting pauses; moving the rig's clock on by just over ten seconds
    // brings it back.
    typedAgo(1min);
    QTest::keyClicks(rig().Comments, QStringLiteral("slow bridge"));
    EXPECT_FALSE(side().trackHighlighting());
    rig().now += 10s + 1ms;
    EXPECT_TRUE(side().trackHighlighting());

    // The grid moves on while the comment is still in the field.
    side().switchToTrack(3);

    // Moving to track 3 stores the comment under track 2, clears the field and relabels it. Going
    // back to track 2 shows the comment again.
    EXPECT_EQ(storedTrackField(2, "Comments").toString(), QStringLiteral("slow bridge"));
    EXPECT_EQ(rig().Comments->text(), QString());
    EXPECT_EQ(rig().lblTrackComments->text(), QStringLiteral("Track 3 Comments"));
    rig().tgTracks->setCurrentIndex(cellOf(2, "TrackName"));
    EXPECT_EQ(rig().Comments->text(), QStringLiteral("slow bridge"));
}

TEST_F(CdFieldsTest, CommentsTypedWhenAnotherDiscArrivesStayWithTheirDisc)
{
    showDiscs({fourTrackDisc(), audioDisc(20)});
    const int first = rig().state().currentCDid;
    rig().tgTracks->setCurrentIndex(cellOf(2, "TrackName"));
    QTest::keyClicks(rig().Comments, QStringLiteral("coda"));

    useDrive('E');
    side().checkCDPresent();

    // The comment was typed on the first disc: it is stored on that disc's track 2 and in no other
    // row.
    ASSERT_NE(rig().state().currentCDid, first);
    EXPECT_EQ(
        count("Tracks", QStringLiteral("CDid=%1 AND TrackNum=2 AND Comments='coda'").arg(first)),
        1);
    EXPECT_EQ(count("Tracks", QStringLiteral("Comments='coda'")), 1);
    EXPECT_EQ(rig().Comments->text(), QString());
}

// The title, the artist or a track name typed and not left (the transport buttons take no
// focus): the disc's change stores it before it shows another disc or none.
TEST_F(CdFieldsTest, WhatWasTypedIsStoredBeforeTheDiscChangeRewritesTheFields)
{
    struct Typing {
        const char* name;
        std::function<void()> type;
        const char* stored; // table and condition, %1 the disc's CDid
    };
    // Activating the window and clicking gives the field focus; selecting all makes the typing
    // replace the text.
    const auto intoField = [this](QLineEdit* field, const char* text) {
        rig().activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(text));
    };
    const Typing typings[] = {
        {"Title", [&] { intoField(rig().CDTitle, "Blue Album"); },
         "CDs|CDid=%1 AND Title='Blue Album'"},
        {"Artist", [&] { intoField(rig().Artist, "Nina"); }, "CDs|CDid=%1 AND Artist='Nina'"},
        {"TrackName",
         [this] {
             click(cellOf(3, "TrackName"));
             // Typing into the grid opens a cell editor with "B", and the rest goes into that
             // editor, giving "Bridge".
             QTest::keyClicks(rig().tgTracks, QStringLiteral("B"));
             auto* editor = rig().tgTracks->viewport()->findChild<QLineEdit*>();
             ASSERT_NE(editor, nullptr);
             QTest::keyClicks(editor, QStringLiteral("ridge"));
         },
         "Tracks|CDid=%1 AND TrackNum=3 AND TrackName='Bridge'"},
    };
    struct Change {
        const char* name;
        std::function<void()> change;
    };
    const Change changes[] = {
        {"EjectedByItsButton",
         [this] {
             QTest::mouseClick(rig().CDControl->bar()->button(mci::Button::Eject), Qt::LeftButton);
             // After the eject button, the disc-change source reports D's disc gone.
             discChanges_.remove('D');
         }},
        {"AnotherDiscInAnotherDrive",
         [this] {
             useDrive('E');
             side().checkCDPresent();
         }},
    };
    for (const Typing& typing : typings) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(typing.name) + " " + c.name);
            // Every typing and change pair starts from a freshly shown fixture and is torn down at
            // the end of its loop.
            showDiscs({fourTrackDisc(), audioDisc(20)});
            const int CDid = rig().state().currentCDid;
            typing.type();

            c.change();

            ASSERT_NE(rig().state().currentCDid, CDid);
            // The expectation is "table|condition"; %1 takes the CDid of the disc the typing was
            // for.
            const QStringList stored = QString::fromLatin1(typing.stored).split('|');
            EXPECT_EQ(count(stored[0], stored[1].arg(CDid)), 1);
            EXPECT_EQ(trappedError(), 0);
            TearDown();
            SetUp();
        }
    }
}

// With no disc nothing typed into the title, artist or comments goes into the "No CD" row or
// vanishes later: the fields take no typing then, and take it again once a disc is back.
TEST_F(CdFieldsTest, WithNoDiscTheFieldsTakeNoTyping)
{
    showDiscs({fourTrackDisc()});
    eject('D');
    discChanges_.remove('D');
    ASSERT_EQ(rig().pnlMsg->text(), QStringLiteral("No CD in drive"));
    // The "No CD" row as it stands before the typing, to show afterwards that it was not changed.
    const QStringList noCdRow = [this] {
        QSqlQuery query(db());
        query.exec("SELECT Title, Artist FROM CDs WHERE CDid=1");
        return query.next() ? QStringList{query.value(0).toString(), query.value(1).toString()}
                            : QStringList();
    }();

    for (QLineEdit* field : {rig().CDTitle, rig().Artist, rig().Comments}) {
        const QString before = field->text();
        rig().activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("typed"));
        QTest::keyClick(field, Qt::Key_Return);
        // Click, typing and Return all leave the text as it was.
        EXPECT_EQ(field->text(), before) << field->objectName().toStdString();
    }
    QSqlQuery query(db());
    query.exec("SELECT Title, Artist FROM CDs WHERE CDid=1");
    ASSERT_TRUE(query.next());
    EXPECT_EQ((QStringList{query.value(0).toString(), query.value(1).toString()}), noCdRow);
    // No track anywhere holds the typed text.
    EXPECT_EQ(count("Tracks", "Comments LIKE '%typed%'"), 0);

    insert('D');
    discChanges_.arrive('D');
    // When the disc arrives again, title and artist take typing again.
    EXPECT_FALSE(rig().CDTitle->isReadOnly());
    EXPECT_FALSE(rig().Artist->isReadOnly());
    // The comments are a track's: once one is chosen.
    click(cellOf(2, "TrackName"));
    EXPECT_FALSE(rig().Comments->isReadOnly());
}

struct MenuCase {
    const char* name;
    std::optional<const char*> notation;
    int recordMode;
    bool changeEnabled;
    const char* openCaption;
    bool digitalEnabled;
};

// Gives googletest the case name to print in failure messages.
void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrackMenu : public CdFieldsTest, public ::testing::WithParamInterface<MenuCase>
{};

TEST_P(TrackMenu, ShowsTheLinkAndWhatCanBeDone)
{
    const MenuCase& c = GetParam();
    showDiscs({fourTrackDisc()});
    // nullopt stores NULL; "" stores an empty link.
    linkTrack1(c.notation ? QVariant(QString::fromUtf8(*c.notation)) : QVariant());
    programState().gvRecordMode = c.recordMode;

    rightClickGrid();

    EXPECT_TRUE(rig().mnuTrackGridPopup->isVisible());
    EXPECT_EQ(rig().mnuChangeNotationFile->isEnabled(), c.changeEnabled);
    EXPECT_EQ(rig().mnuOpenNotationFile->text(), QString::fromUtf8(c.openCaption));
    EXPECT_EQ(rig().mnuDigitalRec->isEnabled(), c.digitalEnabled);
    QStringList items;
    for (QAction* item : rig().mnuTrackGridPopup->actions())
        items << item->text();
    EXPECT_EQ(items, (QStringList{"Make a &Loop for this track", QString::fromUtf8(c.openCaption),
                                  "&Change notation file", "&Record Digitally to Hard Disk",
                                  "View &Help for the Tracks grid"}));
    rig().mnuTrackGridPopup->hide();
}

// Change is enabled only for a non-empty link. The open item names the linked path, with & doubled
// so the menu shows it literally, and otherwise keeps its generic caption. Digital copy is enabled
// only in record mode 1.
INSTANTIATE_TEST_SUITE_P(Grid, TrackMenu,
                         ::testing::Values(MenuCase{"NoLinkDigital", std::nullopt, 1, false,
                                                    "Open notation/sequencer file", true},
                                           MenuCase{"EmptyLinkAnalog", "", 2, false,
                                                    "Open notation/sequencer file", false},
                                           MenuCase{"LinkedAnalog", "/music/blue moon.mid", 2, true,
                                                    "Open /music/blue moon.mid", false},
                                           MenuCase{"LinkWithAnAmpersandShowsIt",
                                                    "/music/rock & roll.mid", 1, true,
                                                    "Open /music/rock && roll.mid", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's digital copy is the CD side's: without digital reading it says so and copies nothing.
TEST_F(CdFieldsTest, RecordDigitallyReachesTheTrackCopy)
{
    showDiscs({fourTrackDisc()});
    programState().gvDigitalRecordingOK = false;
    rig().mnuDigitalRec->trigger();
    // Without digital reading, one message is shown and no file dialog is opened.
    EXPECT_EQ(shownMessages(),
              QStringList{"At this time, digital recording only works under Windows 9x. Sorry"});
    EXPECT_TRUE(prompts_.fileDialogs().empty());
}

enum class Action { Open, Change };

struct NotationCase {
    const char* name;
    std::optional<const char*> linked; // a name in the test's folder
    Action action;
    // Outer nullopt: no dialog expected. Inner nullopt: the dialog is cancelled.
    std::optional<std::optional<const char*>> dialog; // none: no dialog expected; inner: cancel
    std::optional<const char*> opened;
    std::optional<const char*> linkAfter;
};

void PrintTo(const NotationCase& c, std::ostream* out)
{
    *out << c.name;
}

// Notation files in the test's folder; the desktop's opening of files recorded.
class NotationFileTest : public CdFieldsTest
{
protected:
    QString inFolder(const char* name)
    {
        return home() + QStringLiteral("/") + QString::fromUtf8(name);
    }
    UrlRecorder desktop_;
    // Every URL the program asks the desktop to open is recorded for the fixture's whole life.
    ScopedOverride<UrlOpener> desktopInPlace_{urlOpener, desktop_};
};

class NotationFile : public NotationFileTest, public ::testing::WithParamInterface<NotationCase>
{};

TEST_P(NotationFile, OpensOnlyAnExistingFileAndLinksOnlyAChosenOne)
{
    const NotationCase& c = GetParam();
    showDiscs({fourTrackDisc()});
    QDir(home()).mkdir(QStringLiteral("scores"));
    // The odd name carries spaces, quotes, a semicolon, an ampersand and a dollar sign, to check
    // that the path reaches the opener and the database unaltered.
    for (const char* existing : {"a.mid", "b.sib", "we ird 'x';\"y\" & $z.mid"})
        writeFile(QString::fromUtf8(existing), "notes");
    linkTrack1(c.linked ? QVariant(inFolder(*c.linked)) : QVariant());
    // A file answer is queued only when a dialog is expected.
    if (c.dialog)
        prompts_.queueFile(*c.dialog ? std::optional<QString>(inFolder(**c.dialog)) : std::nullopt);

    (c.action == Action::Open ? rig().mnuOpenNotationFile : rig().mnuChangeNotationFile)->trigger();

    ASSERT_EQ(prompts_.fileDialogs().size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
        EXPECT_EQ(prompts_.fileDialogs()[0].caption,
                  QStringLiteral("Locate an existing notation file for this track"));
    }
    EXPECT_EQ(desktop_.opened,
              c.opened ? QList<QUrl>{QUrl::fromLocalFile(inFolder(*c.opened))} : QList<QUrl>{});
    const QVariant link = storedTrackField(1, "Notation");
    if (c.linkAfter)
        EXPECT_EQ(link.toString(), inFolder(*c.linkAfter));
    else
        EXPECT_TRUE(link.isNull()) << link.toString().toStdString();
    EXPECT_TRUE(shownMessages().isEmpty());
}

// Open with no link asks, then opens and links the chosen file; cancelling links nothing. Open
// with a link opens it without asking. Change always asks: cancelling keeps the old link, and
// choosing opens and links the new file.
INSTANTIATE_TEST_SUITE_P(
    TrackMenu, NotationFile,
    ::testing::Values(
        NotationCase{
            "OpenAsksWhenNoneIsLinked", std::nullopt, Action::Open, {{"a.mid"}}, "a.mid", "a.mid"},
        NotationCase{"OpenCancelledLinksNothing",
                     std::nullopt,
                     Action::Open,
                     {std::optional<const char*>()},
                     std::nullopt,
                     std::nullopt},
        NotationCase{"OpenOpensTheLinkedFile", "b.sib", Action::Open, std::nullopt, "b.sib",
                     "b.sib"},
        NotationCase{"AnOddNameOpensThatFile",
                     std::nullopt,
                     Action::Open,
                     {{"we ird 'x';\"y\" & $z.mid"}},
                     "we ird 'x';\"y\" & $z.mid",
                     "we ird 'x';\"y\" & $z.mid"},
        NotationCase{"ChangeCancelledKeepsTheLink",
                     "a.mid",
                     Action::Change,
                     {std::optional<const char*>()},
                     std::nullopt,
                     "a.mid"},
        NotationCase{"ChangeOpensAndLinksTheNewFile",
                     "a.mid",
                     Action::Change,
                     {{"b.sib"}},
                     "b.sib",
                     "b.sib"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotationFileTest, AFileThatIsNotThereIsSaidToBeGoneAndAnotherMayBeLinked)
{
    struct Case {
        const char* name;
        const char* linked; // moved away, or a folder where the file was
        forms::Answer answer;
        std::optional<const char*> chosen; // the dialog's answer; none: no dialog expected
        const char* linkAfter;
    };
    // A linked path that is missing, or is a folder, brings one question. No keeps the link
    // without a dialog. Yes opens a dialog: cancelling ({nullptr}) keeps the link, and choosing
    // links and opens the new file.
    const Case cases[] = {
        {"No keeps the link", "gone.mid", forms::Answer::No, std::nullopt, "gone.mid"},
        {"Yes, cancelled, keeps the link", "gone.mid", forms::Answer::Yes, {nullptr}, "gone.mid"},
        {"Yes links and opens another", "gone.mid", forms::Answer::Yes, {"b.sib"}, "b.sib"},
        {"a folder is no file", "scores", forms::Answer::Yes, {"b.sib"}, "b.sib"},
    };
    showDiscs({fourTrackDisc()});
    QDir(home()).mkdir(QStringLiteral("scores"));
    writeFile(QStringLiteral("b.sib"), "notes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the prompt queues and logs, so each case counts only its own boxes and dialogs.
        prompts_ = {};
        desktop_.opened.clear();
        linkTrack1(inFolder(c.linked));
        prompts_.queueAnswer(c.answer);
        if (c.chosen)
            prompts_.queueFile(*c.chosen ? std::optional<QString>(inFolder(*c.chosen))
                                         : std::nullopt);
        // The menu is opened before its item is triggered and closed afterwards, as a user would.
        rightClickGrid();
        rig().mnuOpenNotationFile->trigger();
        rig().mnuTrackGridPopup->hide();

        ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
        EXPECT_EQ(prompts_.messageBoxes()[0].text,
                  QStringLiteral("The notation file ") + inFolder(c.linked)
                      + QStringLiteral(" is not there: it may have been moved or deleted.\r\n\r\n"
                                       "Do you want to link another file to this track?"));
        EXPECT_EQ(prompts_.fileDialogs().size(), c.chosen ? 1u : 0u);
        EXPECT_EQ(prompts_.pendingAnswers(), 0u);
        const bool another = c.chosen && *c.chosen;
        EXPECT_EQ(desktop_.opened,
                  another ? QList<QUrl>{QUrl::fromLocalFile(inFolder(*c.chosen))} : QList<QUrl>{});
        EXPECT_EQ(storedTrackField(1, "Notation").toString(), inFolder(c.linkAfter));
    }
}

TEST_F(CdFieldsTest, AChangeTheDatabaseRefusesKeepsTheLink)
{
    showDiscs({fourTrackDisc()});
    linkTrack1(QStringLiteral("/music/a.mid"));
    QSqlQuery(db()).exec(QStringLiteral("PRAGMA query_only = 1"));
    prompts_.queueFile(QStringLiteral("/music/b.mid"));

    rig().mnuChangeNotationFile->trigger();

    // The refused write keeps the old link, both stored and in the menu caption, and exactly one
    // message reports the data error number for the Tracks control.
    EXPECT_EQ(storedTrackField(1, "Notation").toString(), QStringLiteral("/music/a.mid"));
    rightClickGrid();
    EXPECT_EQ(rig().mnuOpenNotationFile->text(), QStringLiteral("Open /music/a.mid"));
    rig().mnuTrackGridPopup->hide();
    EXPECT_EQ(shownMessages(),
              QStringList{QStringLiteral("Please inform programmer that there has been a data "
                                         "error 3146 in the Tracks control (send e-mail to "
                                         "support@lentaro.org)")});
}

TEST_F(CdFieldsTest, TheGridsHelpSaysHowToNameAndPlayTracks)
{
    showDiscs({fourTrackDisc()});
    rig().mnuViewHelpTracksGrid->trigger();
    // The help is one message whose text is compared exactly.
    EXPECT_EQ(shownMessages(),
              QStringList{QStringLiteral(
                  "Shows the track names for this CD.\n\nDouble-clicking in the left column "
                  "starts playback at that track.\n\nTo type in a track name, simply select the "
                  "track and start typing. The name will be saved when you click on a different "
                  "cell or field.\n")});
}

} // namespace

} // namespace lentaro::test
