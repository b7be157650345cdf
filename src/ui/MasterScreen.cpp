/*
 * Offers service actions on a single tab and reports their results through OperatorPrompts. The
 * constructor settles which buttons are visible from the program's file name and the password
 * level. Viewing a file and changing passwords run nested dialogs and finish before they return.
 * Sample data is handed to a writer set from outside, whose callback brings the result.
 */
#include "ui/MasterScreen.h"
#include "ui/ScreenFit.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/DatFileReader.h"
#include "ui/DatFileView.h"
#include "ui/OperatorPrompts.h"
#include "ui/SampleSalesData.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantreo {

MasterScreen::MasterScreen(AppContext& context, OperatorPrompts& prompts, const QString& level, QWidget* parent)
    : QDialog(parent), ctx_(context), prompts_(prompts)
{
    setObjectName("TdlgMasterScreen");
    setWindowTitle("Master Screen");
    auto* page = new QWidget;
    auto* view = new QPushButton("View Decrypted Dat File");
    sampleData_ = new QPushButton("Create On-Line Sample Data");
    auto* passwords = new QPushButton("Change Passwords");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(view);
    pageLayout->addWidget(sampleData_);
    pageLayout->addWidget(passwords);
    pageLayout->addStretch();
    sampleData_->setVisible(OffersSampleData(ctx_.exeFileName));
    // Only the first master password may change passwords.
    passwords->setVisible(level == "1");
    auto* pages = new QTabWidget;
    pages->addTab(page, "Master");
    auto* close = new QPushButton("&Close");
    connect(view, &QPushButton::clicked, this, &MasterScreen::viewDecryptedDatFile);
    connect(sampleData_, &QPushButton::clicked, this, &MasterScreen::createSampleData);
    connect(passwords, &QPushButton::clicked, this, &MasterScreen::changePasswords);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(420, 260);
    KeepOnScreen(this);
}

bool MasterScreen::OffersSampleData(const QString& exeFileName)
{
    // Upper-casing makes the match ignore case, but the whole name has to fit: "Talviren.exe"
    // passes, "talviren2.exe" does not.
    const QString name = exeFileName.toUpper();
    return name == "TALVIREN.EXE" || name == "TALVIREN";
}

void MasterScreen::viewDecryptedDatFile()
{
    const QString file =
        prompts_.openFile(this, ctx_.exeDir, "All (*.*);;DAT (*.dat)", "DAT (*.dat)");
    if (file.isEmpty())
        return;
    try {
        // The file is read while the viewer's arguments are built, so a file that fails with Error
        // opens no viewer and ends in the error box below.
        DatFileView viewer(file, ReadDatFile(file, ctx_.csv), this);
        viewer.exec();
    } catch (const Error& e) {
        prompts_.error(this, e.text());
    }
}

void MasterScreen::createSampleData()
{
    // The monitor's own database, the one it shows: not a connection made
    // afresh from settings that may have changed since the monitor started.
    if (!writer_)
        return;
    // The callback may run after this dialog is destroyed. The pointer then reads null, so the
    // button is left alone and the message box gets no parent. The prompts are held by plain
    // reference and must outlive the batch.
    QPointer<MasterScreen> screen(this);
    OperatorPrompts& prompts = prompts_;
    const bool asked = writer_(SampleSalesStatements(), [screen, &prompts](const QString& error) {
        if (screen)
            screen->sampleData_->setEnabled(true);
        if (!error.isEmpty())
            prompts.error(screen, error);
        else
            prompts.information(screen, "Sample data written to OL_SALES");
    });
    // A false return means no batch was started, so the button stays usable; after true, the
    // callback enables it again.
    if (asked)
        sampleData_->setEnabled(false); // one batch at a time
}

void MasterScreen::changePasswords()
{
    ChangePasswordDialog dialog(ctx_.settings, prompts_, this);
    dialog.exec();
}

} // namespace vantreo
