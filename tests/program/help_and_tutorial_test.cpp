// Help and Tutorial on a fresh program folder: the start-up has copied the manual the build
// made into the folder, and F1 asks the desktop to open that copy; on a desktop without a PDF
// viewer it says where the manual is and what opens it.
#include "tests/program/program_fixture.h"

#include "app/shipped_files.h"
#include "mainwindow/frmMain.h"
#include "tests/app/url_recorder.h"
#include "tests/program/person.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lentaro::test {
namespace {

QByteArray contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HelpAndTutorial : public ProgramInUse
{};

TEST_F(HelpAndTutorial, F1OnAFreshInstallOpensTheShippedManualInThePdfViewer)
{
    const QString shipped = QDir(shippedFolder()).filePath(QStringLiteral("Lentaro Manual.pdf"));
    ASSERT_TRUE(contentsOf(shipped).startsWith("%PDF-")) << shipped.toStdString();
    UrlRecorder viewer;
    const ScopedOverride viewerInPlace(urlOpener, viewer);
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        {QStringLiteral("help"), [] { press(main(), Qt::Key_F1); },
         [&] { return !viewer.opened.isEmpty(); },
         [&] {
             const QString manual = path(QStringLiteral("Lentaro Manual.pdf"));
             EXPECT_EQ(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
             EXPECT_EQ(contentsOf(manual), contentsOf(shipped));
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral(
                                   "No CD drive was found. Once one is connected, choose it in "
                                   "Settings with \"Choose/Change CD Drive\".")});
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

TEST_F(HelpAndTutorial, F1WithoutAPdfViewerSaysWhereTheManualIsAndWhatOpensIt)
{
    UrlRecorder noViewer;
    noViewer.answer = false;
    const ScopedOverride viewerInPlace(urlOpener, noViewer);
    const QString manual = path(QStringLiteral("Lentaro Manual.pdf"));
    qsizetype before = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        {QStringLiteral("help"),
         [&] {
             before = shownMessages().size();
             press(main(), Qt::Key_F1);
         },
         [&] { return shownMessages().size() > before; },
         [&] {
             EXPECT_EQ(noViewer.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
             EXPECT_EQ(shownMessages().mid(before),
                       QStringList{QStringLiteral("The help file requires a PDF viewer, and none "
                                                  "could open it. Install one (such as evince or "
                                                  "okular) and try again, or open the manual "
                                                  "with the one you have: ")
                                   + manual});
             EXPECT_TRUE(QFileInfo(manual).isFile());
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
