/*
 * Implements the window-test fixture and WhenModal, which answers a modal window from a
 * zero-interval timer once the window is up.
 */
#include "tests/app/window_fixture.h"

#include "platform/forms/form_registry.h"
#include "platform/forms/screen_cursor.h"

#include <QApplication>

namespace lentaro::test {

WhenModal::WhenModal(std::function<void(QWidget&)> action)
{
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, action = std::move(action)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the action runs, so it fires only once even if the action starts a
            // nested event loop while the modal is still active.
            timer_.stop();
            acted_ = true;
            action(*modal);
        }
    });
    timer_.start();
}

void WindowTest::SetUp()
{
    AppTest::SetUp();
    // Fails at once if an earlier test left a form loaded.
    ASSERT_TRUE(forms::loadedForms().empty());
    cancelTargetsInPlace_.emplace(progressCancelTargets, cancelTargets_);
}

void WindowTest::TearDown()
{
    // Deleting one form can delete others it holds (the main window its wave view), so the list
    // is read again after each.
    for (auto loaded = forms::loadedForms(); !loaded.empty(); loaded = forms::loadedForms())
        delete loaded.front();
    deleteUnloaded();
    forms::setScreenMousePointer(Qt::ArrowCursor);
    // Overrides are dropped in reverse of the order they were set.
    mainInPlace_.reset();
    cancelTargetsInPlace_.reset();
    AppTest::TearDown();
}

RecordingMainWindow& WindowTest::mainWindow()
{
    if (!mainInPlace_)
        mainInPlace_.emplace(mainWindowFace, main_);
    return main_;
}

void WindowTest::deleteUnloaded()
{
    // Objects given deleteLater() are deleted only on DeferredDelete events, which are sent here
    // without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace lentaro::test
