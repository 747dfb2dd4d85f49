/*
 * Builds the hint window and carries the user's answer back through program state: Continue sets
 * gvHintAnswer true, Cancel sets it false, and each then unloads the window. The check box writes
 * the hint's preference at once, through the Preference that hintPreference exposes, and only
 * after a name has been set on it. Loading saves the screen's mouse pointer and forces the arrow;
 * Form_Unload restores the saved shape, so the two pair up across each showing.
 */
#include "app/frmHint.h"

#include "app/hint_texts.h"
#include "app/program_state.h"
#include "app/window_helpers.h"
#include "platform/forms/screen_cursor.h"
#include "trace/trace_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lentaro {

namespace {

constexpr char module[] = "frmHint";

} // namespace

frmHint::frmHint() : forms::Form(QString::fromLatin1(formName))
{
    setWindowTitle(QStringLiteral("Lentaro Hint"));
    setFixedSize(540, 420);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The style's information icon, drawn at 48 by 48 pixels, beside the heading.
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Hint!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    Label1->setFont(heading);
    lblTipText = new QLabel(defaultHintText, this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkDontShow = new QCheckBox(QStringLiteral("Don't show this again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    cmdOK = new QPushButton(QStringLiteral("Continue"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* heading_row = new QHBoxLayout;
    heading_row->addWidget(Picture1);
    // Stretch 1 gives the heading all the width left beside the icon.
    heading_row->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkDontShow, 1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading_row);
    // The tip text takes all spare height, so a long hint wraps within the fixed window.
    layout->addWidget(lblTipText, 1);
    layout->addLayout(buttons);

    // Only the user's clicks count: checking the box from code stores nothing.
    connect(chkDontShow, &QCheckBox::clicked, this, &frmHint::chkDontShow_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmHint::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHint::cmdCancel_Click);

    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        centerform(this);
        // The current pointer shape is saved before the arrow is forced, so that formUnload can
        // put back whatever pointer the caller had, such as a busy one.
        previousPointer_ = forms::screenMousePointer();
        forms::setScreenMousePointer(Qt::ArrowCursor);
    });
}

void frmHint::chkDontShow_Click()
{
    TraceScope trace(module, "Sub chkDontShow_Click");
    trace.run([&] {
        // A preference with no name has nowhere to store, so the click is ignored; a checked box
        // stores 0 and an unchecked box stores 1.
        if (!preference_.PreferenceName().isEmpty())
            preference_.setValue(chkDontShow->isChecked() ? 0 : 1);
    });
}

void frmHint::cmdOK_Click()
{
    TraceScope trace(module, "Sub cmdOK_Click");
    trace.run([&] {
        // The answer is set before unload, so it is in place when the modal showing returns.
        programState().gvHintAnswer = true;
        unload();
    });
}

void frmHint::cmdCancel_Click()
{
    TraceScope trace(module, "Sub cmdCancel_Click");
    trace.run([&] {
        programState().gvHintAnswer = false;
        unload();
    });
}

void frmHint::formUnload()
{
    // Cancel is traced as 0 because this handler never refuses the unload; it only restores the
    // pointer.
    TraceScope trace(module, "Sub Form_Unload", {{"Cancel", 0}});
    trace.run([&] { forms::setScreenMousePointer(previousPointer_); });
}

} // namespace lentaro
