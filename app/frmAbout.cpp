/*
 * Builds the About window: a title drawn bold at double size with a TM mark, the version line, and
 * two buttons laid out on a grid. The title and version texts are filled in once the widgets
 * exist. Both buttons unload the window; the Web-site button first opens the product address
 * through the urlOpener service.
 */
#include "app/frmAbout.h"

#include "app/web_addresses.h"
#include "app/window_helpers.h"
#include "platform/forms/application_title.h"
#include "platform/shell/url_opener.h"
#include "trace/trace_scope.h"
#include "trace/version_info.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace lentaro {

namespace {

constexpr char module[] = "frmAbout";

} // namespace

frmAbout::frmAbout() : forms::Form(QString::fromLatin1(formName))
{
    setFixedSize(420, 220);

    lblTitle = new QLabel(forms::applicationTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    // Twice the label's default point size, so the title scales with the user's font setting.
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    Label1 = new QLabel(QStringLiteral("TM"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Visit our Web site"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblTitle, 0, 0, Qt::AlignRight);
    layout->addWidget(Label1, 0, 1);
    // The version spans both columns, centered under the title and its mark.
    layout->addWidget(lblVersion, 1, 0, 1, 2, Qt::AlignCenter);
    layout->addWidget(Command1, 2, 0, Qt::AlignRight);
    layout->addWidget(cmdOK, 2, 1);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);

    // These Form_Load steps run last, because they fill lblVersion and center the window once its
    // widgets are in place.
    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        centerform(this);
        setWindowTitle(QStringLiteral("About ") + forms::applicationTitle());
        lblVersion->setText(QStringLiteral("Version ") + projectVersionText());
    });
}

// Shows or hides OK and the Web-site button together; the labels stay as they are.
void frmAbout::showButtons(bool newVisibleState)
{
    TraceScope trace(module, "Sub showButtons", {{"newVisibleState", newVisibleState}});
    trace.run([&] {
        cmdOK->setVisible(newVisibleState);
        Command1->setVisible(newVisibleState);
    });
}

void frmAbout::cmdOK_Click()
{
    TraceScope trace(module, "Sub cmdOK_Click");
    trace.run([&] { unload(); });
}

void frmAbout::Command1_Click()
{
    TraceScope trace(module, "Sub Command1_Click");
    trace.run([&] {
        // The address is opened first, so the window is unloaded only after open has returned.
        urlOpener().open(QUrl(productWebAddress));
        unload();
    });
}

} // namespace lentaro
