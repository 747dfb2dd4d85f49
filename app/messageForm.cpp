/*
 * Builds the status window: a fixed 360 by 90 box with one centred, word-wrapped label, which
 * Message retitles and fills. Loading centres the window and makes a CFormEx helper on its window
 * handle that keeps it on top. Unloading releases that helper.
 */
#include "app/messageForm.h"

#include "app/window_helpers.h"
#include "platform/forms/window_handles.h"
#include "trace/trace_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lentaro {

namespace {

constexpr char module[] = "messageForm";

} // namespace

messageForm::messageForm() : forms::Form(QString::fromLatin1(formName))
{
    setWindowTitle(QStringLiteral("Make Loop Points"));
    setFixedSize(360, 90);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Arial"), 10));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);

    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        centerform(this);
        formEx_ = std::make_unique<CFormEx>();
        formEx_->Init(forms::windowHandle(this));
        formEx_->setOnTop(true);
    });
}

void messageForm::formUnload()
{
    TraceScope trace(module, "Sub Form_Unload", {{"Cancel", 0}});
    // Resetting an already empty pointer does nothing, so a second unload finds nothing to
    // release.
    trace.run([&] { formEx_.reset(); });
}

} // namespace lentaro
