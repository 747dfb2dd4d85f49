/*
 * Builds the modal error dialog and runs it for one error. The constructor lays out all widgets
 * once and wires them. present then fills them from a report and decides which of the four views
 * the combo box offers; each combo index is also the page index of the stacked widget. After exec,
 * pfShowErrorDialog reads the choice, the note and the system text back into the report. The
 * runtime's dialog-up flag, reached through setup_.setDialogUp, is raised when the window is
 * shown. leaveDialogUp lowers it once per showing, whether the dialog closes, hides or is
 * destroyed. Widgets given a hint send their Enter and Leave events through eventFilter to the
 * status line.
 */
#include "trace/frmSENTRIX.h"

#include "platform/forms/prompts.h"
#include "trace/call_tree.h"
#include "trace/error_texts.h"
#include "trace/override_pointer.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace lentaro {

namespace {

// Name of the dynamic property that holds a widget's status-line hint; eventFilter reads it when
// the pointer enters a widget.
const char* const hintProperty = "sentrixHint";
// Status text shown when the pointer leaves a hinted widget or enters the dialog itself.
const QString backgroundHint =
    QStringLiteral("Press 'Continue' to acknowledge this error and continue.");

// The note view, the details view, the call tree view and the system information view.
const char* const viewItems[] = {
    "To help resolve the problem, please enter what you were doing.",
    "View detailed information about the error source",
    "View error context and procedure trace",
    "View local system information",
};

enum View { NoteView = 0, DetailsView = 1, CallTreeView = 2, SystemView = 3 };

// No level records a code position in this program: the pointer is always 0.
constexpr int codePointer = 0;

// A caption of the message table without its trailing blanks, and then one blank.
QString caption(int text)
{
    // For example, text 19 "Module    " gives "Module ".
    return pfMessageText(text).trimmed() + QLatin1Char(' ');
}

QString lineText(const ErrorRecord& error)
{
    if (error.lineNumber == 0)
        return QStringLiteral(" line numbers not used - Code Pointer = ")
               + QString::number(codePointer);
    return QLatin1Char(' ') + QString::number(error.lineNumber);
}

QLabel* captionLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Creates a widget owned by parent through Qt's parent tree and gives it the object name.
template <typename Widget>
Widget* named(const char* name, QWidget* parent)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Widgets stay empty until present fills them.
frmSENTRIX::frmSENTRIX(ErrorDialogSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("frmSENTRIX"));
    buildWindow();
}

frmSENTRIX::~frmSENTRIX()
{
    // Lowers the flag if the dialog is destroyed while still counted as up; when done or hideEvent
    // already lowered it, this does nothing.
    leaveDialogUp();
}

void frmSENTRIX::buildWindow()
{
    setWindowTitle(pfMessageText(34));
    setModal(true);

    lblErrCnt = named<QLabel>("lblErrCnt", this);
    lblErrCnt->setWordWrap(true);
    Combo1 = named<QComboBox>("Combo1", this);
    Picture1 = named<QStackedWidget>("Picture1", this);

    // The note view.
    auto* notePage = new QWidget(Picture1);
    Text1 = named<QPlainTextEdit>("Text1", notePage);
    (new QVBoxLayout(notePage))->addWidget(Text1);

    // The details view.
    auto* detailsPage = new QWidget(Picture1);
    errText = named<QComboBox>("errText", detailsPage);
    ErrType = named<QLineEdit>("ErrType", detailsPage);
    errProject = named<QLineEdit>("errProject", detailsPage);
    ErrType->setReadOnly(true);
    errProject->setReadOnly(true);
    ErrModule = named<QLabel>("ErrModule", detailsPage);
    ErrProcedure = named<QLabel>("ErrProcedure", detailsPage);
    ErrLine = named<QLabel>("ErrLine", detailsPage);
    ErrNo = named<QLabel>("ErrNo", detailsPage);
    auto* details = new QGridLayout(detailsPage);
    // One row per detail field: the caption's object name, its message-table number, the value
    // widget and the hint. Grid rows follow this order.
    const struct {
        const char* name;
        int text;
        QWidget* value;
        const char* hint;
    } rows[] = {
        {"nsCtrlLabel6", 37, errText, "A description of the error"},
        {"nsCtrlLabel7", 38, ErrType, "The error category"},
        {"nsCtrlProjLab", 61, errProject, "The error source"},
        {"nsCtrlLabel1", 19, ErrModule, "The error module"},
        {"nsCtrlLabel2", 30, ErrProcedure, "The error procedure"},
        {"nsCtrlLabel4", 35, ErrLine, "The line number where the error happened"},
        {"nsCtrlLabel5", 36, ErrNo, "The error number"},
    };
    int row = 0;
    for (const auto& item : rows) {
        QLabel* label = captionLabel(item.name, caption(item.text), detailsPage);
        details->addWidget(label, row, 0);
        details->addWidget(item.value, row, 1);
        setHint(label, QString::fromLatin1(item.hint));
        // Only the description's label carries the hint; errText itself gets no hint property and
        // no event filter.
        if (item.value != errText)
            setHint(item.value, QString::fromLatin1(item.hint));
        ++row;
    }
    // The empty stretch row keeps the fields at the top, and column 1 takes the spare width.
    details->setRowStretch(row, 1);
    details->setColumnStretch(1, 1);

    // The call tree view.
    auto* callsPage = new QWidget(Picture1);
    nsCtrlCalls = named<QListWidget>("nsCtrlCalls", callsPage);
    nsCtrlCalls->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    (new QVBoxLayout(callsPage))->addWidget(nsCtrlCalls);

    // The system information view.
    auto* systemPage = new QWidget(Picture1);
    nsCtrlArgs = named<QPlainTextEdit>("nsCtrlArgs", systemPage);
    nsCtrlArgs->setReadOnly(true);
    nsCtrlArgs->setLineWrapMode(QPlainTextEdit::NoWrap);
    nsCtrlArgs->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(systemPage))->addWidget(nsCtrlArgs);

    // This order must match the View enum, since chooseView uses the combo index directly as the
    // page index.
    for (QWidget* page : {notePage, detailsPage, callsPage, systemPage})
        Picture1->addWidget(page);

    sxPrint = named<QPushButton>("sxPrint", this);
    sxPrint->setText(QStringLiteral("Print"));
    nsHelp = named<QPushButton>("nsHelp", this);
    nsHelp->setText(QStringLiteral("Help"));
    nsCtrlMore = named<QPushButton>("nsCtrlMore", this);
    // This button shows text 44, "&Break to", and leads to breakToClicked; present hides it
    // outside development.
    nsCtrlMore->setText(pfMessageText(44));
    nsCtrlContinue = named<QPushButton>("nsCtrlContinue", this);
    nsCtrlContinue->setText(pfMessageText(42));
    // As the default button, Continue is what Enter presses.
    nsCtrlContinue->setDefault(true);
    setHint(nsCtrlContinue, QStringLiteral("Press to acknowledge this error and continue."));
    setHint(nsCtrlMore, QStringLiteral("Press to break to design-mode in this procedure."));
    setHint(nsHelp, QStringLiteral("Press to show detailed help about this error."));
    setHint(sxPrint, QStringLiteral("Press to print this tabs data to the default printer."));

    lblStatus = named<QLabel>("lblStatus", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sxPrint);
    buttons->addWidget(nsHelp);
    buttons->addStretch(1);
    buttons->addWidget(nsCtrlMore);
    buttons->addWidget(nsCtrlContinue);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblErrCnt);
    layout->addWidget(Combo1);
    layout->addWidget(Picture1, 1);
    layout->addLayout(buttons);
    layout->addWidget(lblStatus);
    resize(640, 460);

    for (const char* item : viewItems)
        Combo1->addItem(QString::fromLatin1(item));
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { chooseView(index); });
    // activated fires only on a user's choice, so present calls showDetails(0) itself after
    // refilling the list.
    connect(errText, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { showDetails(index); });
    connect(nsCtrlContinue, &QPushButton::clicked, this, [this] { continueClicked(); });
    connect(nsCtrlMore, &QPushButton::clicked, this, [this] { breakToClicked(); });
    connect(sxPrint, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(nsHelp, &QPushButton::clicked, this, [this] { helpClicked(); });
}

void frmSENTRIX::setHint(QWidget* widget, const QString& hint)
{
    widget->setProperty(hintProperty, hint);
    // The dialog filters the widget's events, so Enter and Leave over it reach eventFilter.
    widget->installEventFilter(this);
}

void frmSENTRIX::present(const ErrorReport& report)
{
    // Only the reported error is held: no component of this program passes on a chain of
    // earlier errors, so the list of held errors has this one item.
    error_ = report.error;
    ErrType->setText(error_.category);
    nsCtrlCalls->clear();
    nsCtrlArgs->setPlainText(report.systemReport);
    // A fresh report starts with its own system text; clearing reportBuilt_ lets the system view
    // rebuild it once more the next time it is chosen.
    reportBuilt_ = false;

    // setCurrentIndex emits no change signal when the index is already current, so chooseView is
    // called directly. This way focus and the lazy report build still run, for example when the
    // combo already sits at 0.
    const auto selectView = [this](int index) {
        if (Combo1->currentIndex() == index)
            chooseView(index);
        else
            Combo1->setCurrentIndex(index);
    };
    // In development all four views stay, the dialog starts on the details and Help is shown,
    // while "&Break to" keeps its default visibility.
    if (setup_.developmentEnvironment) {
        selectView(DetailsView);
        nsHelp->setVisible(true);
    } else {
        // Moves to the note view first, so removing the later items never removes the current one;
        // then only the note view is left in the combo.
        if (!setup_.forceSystemInfo) {
            Combo1->setCurrentIndex(NoteView);
            while (Combo1->count() > 1)
                Combo1->removeItem(Combo1->count() - 1);
        }
        selectView(NoteView);
        nsCtrlMore->setVisible(false);
        nsHelp->setVisible(false);
    }

    // For example, the description "Division by zero" and executable "app" give "An unexpected
    // 'division by zero' error occurred in app.".
    const QString heading = QStringLiteral("An unexpected '") + error_.description.toLower()
                            + QStringLiteral("' error occurred in ") + setup_.executableName
                            + QLatin1Char('.');
    Text1->setPlainText(QStringLiteral("Type in what you were doing here."));

    errText->clear();
    errText->addItem(QStringLiteral("Error 1 - ") + error_.description);
    showDetails(0);
    // errText always holds one item here, so the line reads "1 error(s) are logged.".
    lblErrCnt->setText(heading + QLatin1Char('\n') + QString::number(errText->count())
                       + QStringLiteral(" error(s) are logged."));

    fillCallTree(report);
    // Selects the last call-tree line that mentions "Runtime error"; with no such line nothing is
    // selected.
    for (int line = nsCtrlCalls->count() - 1; line >= 0; --line) {
        if (nsCtrlCalls->item(line)->text().contains(QStringLiteral("Runtime error"))) {
            nsCtrlCalls->setCurrentRow(line);
            break;
        }
    }
}

void frmSENTRIX::fillCallTree(const ErrorReport& report)
{
    int number = 0;
    for (const CallTreeLine& line : callTreeLines(report)) {
        ++number;
        // Each line is a blank, the 1-based number, the tag text, a tab and one more tab per
        // nesting level, then the text. Nesting 2 thus puts three tabs before the text.
        nsCtrlCalls->addItem(QLatin1Char(' ') + QString::number(number) + callTreeTagText(line.tag)
                             + QLatin1Char('\t') + QString(line.nesting, QLatin1Char('\t'))
                             + line.text);
    }
}

void frmSENTRIX::showDetails(int index)
{
    // errText has only item 0, so any other index is ignored.
    if (index != 0)
        return;
    ErrType->setText(error_.category);
    ErrNo->setText(QLatin1Char(' ') + QString::number(error_.number));
    ErrModule->setText(QLatin1Char(' ') + error_.module);
    errProject->setText(error_.source);
    ErrProcedure->setText(QLatin1Char(' ') + error_.procedure);
    ErrLine->setText(lineText(error_));
}

void frmSENTRIX::chooseView(int index)
{
    // A cleared combo reports index -1, and a combo can hold more items than there are pages; both
    // are ignored.
    if (index < 0 || index >= Picture1->count())
        return;
    Picture1->setCurrentIndex(index);
    try {
        if (index == NoteView) {
            Text1->selectAll();
            Text1->setFocus();
        } else if (index == SystemView && !reportBuilt_ && setup_.buildSystemReport) {
            const OverridePointer busy(Qt::WaitCursor);
            nsCtrlArgs->clear();
            nsCtrlArgs->setPlainText(setup_.buildSystemReport());
            // reportBuilt_ is set only after a successful build. If the build throws, the view is
            // left cleared and the next visit tries again.
            reportBuilt_ = true;
        }
    } catch (...) {
        // A view that cannot be brought up to date still shows what it has.
    }
}

QString frmSENTRIX::systemReportText() const
{
    // This is the report passed to present or the one the view built; pfShowErrorDialog writes it
    // back into the report.
    return nsCtrlArgs->toPlainText();
}

QString frmSENTRIX::printedText() const
{
    switch (Picture1->currentIndex()) {
    case NoteView:
        return Text1->toPlainText();
    case DetailsView:
        // The details are printed in a different order from the grid, with the description last,
        // each line prefixed with its trimmed caption, such as "Category ".
        return QStringList{
            caption(38) + ErrType->text(),        caption(61) + errProject->text(),
            caption(19) + ErrModule->text(),      caption(30) + ErrProcedure->text(),
            caption(35) + ErrLine->text(),        caption(36) + ErrNo->text(),
            caption(37) + errText->currentText(),
        }
            .join(QLatin1Char('\n'));
    case CallTreeView: {
        QStringList lines;
        for (int line = 0; line < nsCtrlCalls->count(); ++line)
            lines << nsCtrlCalls->item(line)->text();
        return lines.join(QLatin1Char('\n'));
    }
    case SystemView:
        return nsCtrlArgs->toPlainText();
    default:
        return {};
    }
}

void frmSENTRIX::UpdateStatusBar(const QString& text)
{
    // Identical text in any case is not set again.
    if (text.compare(status_, Qt::CaseInsensitive) == 0)
        return;
    status_ = text;
    lblStatus->setText(text);
}

void frmSENTRIX::continueClicked()
{
    choice_ = ErrorChoice::Continue;
    // Only Continue keeps the note; breakToClicked clears it, so the report's userNote comes back
    // empty after "&Break to".
    note_ = Text1->toPlainText();
    done(QDialog::Accepted);
}

void frmSENTRIX::breakToClicked()
{
    choice_ = ErrorChoice::BreakTo;
    note_.clear();
    done(QDialog::Accepted);
}

void frmSENTRIX::done(int result)
{
    // The flag is lowered before the base class hides the window; hideEvent then finds it already
    // down.
    leaveDialogUp();
    QDialog::done(result);
}

void frmSENTRIX::reject()
{
    // The title bar's close and Escape leave the way Continue does.
    continueClicked();
}

void frmSENTRIX::printClicked()
{
    try {
        std::unique_ptr<QPrinter> printer =
            setup_.makePrinter ? setup_.makePrinter() : std::make_unique<QPrinter>();
        if (!printer)
            return;
        QTextDocument document;
        document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        document.setPlainText(printedText());
        // The text goes straight to the printer without a print dialog.
        document.print(printer.get());
    } catch (...) {
        // Nothing printed; the dialog stays as it was.
    }
}

void frmSENTRIX::helpClicked()
{
    // Help is offered only under a debugger, and this program has no separate development
    // executable to run inside: the debugger stands for the development environment's main
    // executable, where Help first names the error in a box. The errors carry no help file of
    // their own and a file viewer has no help contexts: the runtime's help file is opened whole.
    const QString text =
        QStringLiteral("Press F1 for Help on \"") + errText->currentText() + QLatin1Char('"');
    // The help file is opened only if the user answers Help in the box and both openUrl and a
    // runtime help file are given. openUrl's result is not checked.
    if (forms::MsgBox(text, forms::Buttons::OkOnly | forms::Buttons::Help) == forms::Answer::Help
        && setup_.openUrl && !setup_.runtimeHelpFile.isEmpty())
        setup_.openUrl(QUrl::fromLocalFile(setup_.runtimeHelpFile));
}

void frmSENTRIX::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 opens the runtime help in development and the program's help otherwise. It is
        // consumed even when there is no file or no opener, so the base class never sees it.
        const QString helpFile =
            setup_.developmentEnvironment ? setup_.runtimeHelpFile : setup_.programHelpFile;
        if (setup_.openUrl && !helpFile.isEmpty())
            setup_.openUrl(QUrl::fromLocalFile(helpFile));
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSENTRIX::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag is raised after the base class has handled the show. In the note view, the
    // prefilled prompt is selected, so typing replaces it.
    dialogUp_ = true;
    if (setup_.setDialogUp)
        setup_.setDialogUp(true);
    if (Picture1->currentIndex() == NoteView) {
        Text1->setFocus();
        Text1->selectAll();
    }
}

void frmSENTRIX::hideEvent(QHideEvent* event)
{
    leaveDialogUp();
    QDialog::hideEvent(event);
}

void frmSENTRIX::leaveDialogUp()
{
    // This guard makes the call harmless when repeated. done, hideEvent and the destructor all
    // call it, but setDialogUp(false) runs once per showing.
    if (!dialogUp_)
        return;
    dialogUp_ = false;
    if (setup_.setDialogUp)
        setup_.setDialogUp(false);
}

bool frmSENTRIX::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        UpdateStatusBar(watched->property(hintProperty).toString());
    } else if (event->type() == QEvent::Leave) {
        UpdateStatusBar(backgroundHint);
    }
    // Events pass on to the base class, so the filter only updates the status line and consumes
    // nothing.
    return QDialog::eventFilter(watched, event);
}

bool frmSENTRIX::event(QEvent* event)
{
    // Entering the dialog's own area, outside any hinted widget, restores the background hint.
    if (event->type() == QEvent::Enter)
        UpdateStatusBar(backgroundHint);
    return QDialog::event(event);
}

ErrorChoice pfShowErrorDialog(ErrorReport& report, const ErrorDialogSetup& setup)
{
    // The dialog has no parent and lives on the stack. It is destroyed on return, after its note,
    // system text and choice have been read.
    frmSENTRIX dialog(setup);
    dialog.present(report);
    // The exec result is not used. The choice comes from choice_, which stays Continue unless
    // "&Break to" set it.
    dialog.exec();
    report.userNote = dialog.note();
    report.systemReport = dialog.systemReportText();
    return dialog.choice();
}

} // namespace lentaro
