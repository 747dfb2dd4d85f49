/*
 * Checks the form registry: loadForm creates a form once per name and gives the same one back,
 * loadedForm finds it by exact, case-sensitive name, and unload, a title-bar close or Escape ends
 * the load at once. Unloaded forms are destroyed only later, through deferred deletion, so tests
 * flush posted DeferredDelete events before checking that a form is gone. Widgets made elsewhere
 * join with addLoadedForm and leave when destroyed, and the fixture deletes whatever is still
 * loaded after each test.
 */
#include "platform/forms/form.h"
#include "platform/forms/form_registry.h"

#include "tests/support/qt_printers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace lentaro::forms {
namespace {

// A program-wide window that counts its unloads.
class frmSample : public Form
{
public:
    static constexpr const char* formName = "frmSample";

    frmSample() : Form(QString::fromLatin1(formName)) {}

    // Raised by formUnload, so a test can see the handler ran once even when unload is called
    // twice.
    int unloads = 0;

protected:
    void formUnload() override { ++unloads; }
};

// Delivers pending DeferredDelete events at once, so windows queued for deletion are destroyed
// before the next check without running an event loop.
void deleteUnloaded()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FormRegistryTest : public ::testing::Test
{
protected:
    // Deleting every form still loaded gives the next test an empty registry; the flush then
    // destroys the unloaded ones still waiting.
    void TearDown() override
    {
        for (QWidget* form : loadedForms())
            delete form;
        deleteUnloaded();
    }
};

TEST_F(FormRegistryTest, AWindowIsCreatedOnFirstUseAndFoundByItsExactName)
{
    EXPECT_EQ(loadedForm("frmSample"), nullptr);

    frmSample& first = loadForm<frmSample>();
    frmSample& again = loadForm<frmSample>();

    EXPECT_EQ(&first, &again);
    EXPECT_EQ(loadedForm("frmSample"), &first);
    // The name differs only in the case of one letter, and finds nothing.
    EXPECT_EQ(loadedForm("frmsample"), nullptr);
    EXPECT_EQ(loadedForms().size(), 1u);
}

TEST_F(FormRegistryTest, UnloadRunsTheUnloadHandlerOnceAndEndsTheLoadAtOnce)
{
    frmSample& form = loadForm<frmSample>();
    form.show();
    // QPointer becomes null when the form is destroyed, which shows whether the old window
    // outlives the flush below.
    QPointer<frmSample> guard(&form);

    form.unload();
    form.unload();

    EXPECT_EQ(form.unloads, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(loadedForm("frmSample"), nullptr);
    // The next use loads a fresh window while the old one waits for deletion.
    EXPECT_NE(&loadForm<frmSample>(), guard.data());
    deleteUnloaded();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FormRegistryTest, ClosingFromTheTitleBarOrWithEscapeUnloads)
{
    struct Case {
        const char* how;
        void (*close)(QWidget&);
    };
    // Each case closes the form its own way; both must end the load at once and destroy the form
    // exactly once after the flush.
    const Case cases[] = {
        {"title bar", [](QWidget& w) { w.close(); }},
        {"Escape",
         [](QWidget& w) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmSample& form = loadForm<frmSample>();
        form.show();
        int unloads = 0;
        QObject::connect(&form, &QObject::destroyed, [&] { ++unloads; });

        c.close(form);

        EXPECT_EQ(loadedForm("frmSample"), nullptr);
        deleteUnloaded();
        EXPECT_EQ(unloads, 1);
    }
}

TEST_F(FormRegistryTest, OtherWidgetsJoinByNameAndLeaveWhenDestroyed)
{
    auto main = std::make_unique<QWidget>();
    main->setObjectName("frmMain");
    // The widget was not made by loadForm; it joins under its objectName and is listed in the
    // order of joining, before the form loaded after it.
    addLoadedForm(main.get());
    frmSample& sample = loadForm<frmSample>();

    const std::vector<QWidget*> inOrder{main.get(), &sample};
    EXPECT_EQ(loadedForms(), inOrder);

    // Destroying the widget directly, with no unload, is enough to take it out of the registry.
    main.reset();
    EXPECT_EQ(loadedForm("frmMain"), nullptr);
    EXPECT_EQ(loadedForms(), std::vector<QWidget*>{&sample});
}

} // namespace
} // namespace lentaro::forms
