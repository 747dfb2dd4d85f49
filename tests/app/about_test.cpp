/*
 * Checks the about window: its texts once loaded, that a splash shown with showButtons(false)
 * hides both buttons while a later modal load shows them and OK unloads it, and that the web
 * button hands one https address to the replaced URL opener and then unloads the form.
 */
#include "tests/app/url_recorder.h"
#include "tests/app/window_fixture.h"

#include "app/frmAbout.h"
#include "app/window_helpers.h"
#include "platform/forms/form_registry.h"
#include "platform/shell/url_opener.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace lentaro::test {
namespace {

class AboutWindow : public WindowTest
{};

TEST_F(AboutWindow, ShowsTheBuildsVersionUnderTheApplicationsTitle)
{
    // The expected version text is built from the compile-time project version macro, so it
    // follows whatever build is under test.
    auto& about = forms::loadForm<frmAbout>();

    EXPECT_EQ(about.lblVersion->text(), "Version " LENTARO_TEST_PROJECT_VERSION);
    EXPECT_EQ(about.windowTitle(), "About Lentaro");
    EXPECT_EQ(about.Label1->text(), "TM");
    EXPECT_EQ(about.cmdOK->text(), "OK");
}

TEST_F(AboutWindow, TheSplashHasNoButtonsAndTheAboutBoxLoadedLaterHasBoth)
{
    auto& splash = forms::loadForm<frmAbout>();
    splash.showButtons(false);
    splash.show();
    EXPECT_FALSE(splash.cmdOK->isVisible());
    EXPECT_FALSE(splash.Command1->isVisible());
    splash.unload();

    auto& about = forms::loadForm<frmAbout>();
    // The splash was unloaded, so loading again must give a new instance and not reuse the splash.
    EXPECT_NE(&about, &splash);
    bool bothVisible = false;
    // The buttons are read inside the callback, while exec is still running, because clicking OK
    // ends exec and unloads the form.
    WhenModal user([&](QWidget&) {
        bothVisible = about.cmdOK->isVisible() && about.Command1->isVisible();
        about.cmdOK->click();
    });
    about.exec();

    EXPECT_TRUE(user.acted());
    EXPECT_TRUE(bothVisible);
    EXPECT_FALSE(isLoaded("frmAbout"));
}

TEST_F(AboutWindow, TheWebButtonOpensTheMakersSiteAndCloses)
{
    UrlRecorder browser;
    // Replaces the shared urlOpener with the recorder for this scope, so the click records the
    // address instead of opening a browser.
    const ScopedOverride browserInPlace(urlOpener, browser);
    auto& about = forms::loadForm<frmAbout>();
    about.show();

    about.Command1->click();

    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].scheme(), "https");
    EXPECT_FALSE(isLoaded("frmAbout"));
}

} // namespace
} // namespace lentaro::test
