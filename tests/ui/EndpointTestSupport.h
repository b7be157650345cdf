#pragma once
#include "ui/OperatorPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace vantreo::test {

// Scripted answers for the endpoint dialogs: Yes/No answers in order (then
// `laterAnswers`), a file and a folder to "choose", and a record of every box shown.
class EndpointPrompts final : public OperatorPrompts {
public:
    bool confirm(QWidget*, const QString& text) override
    {
        confirmations << text;
        return answers.isEmpty() ? laterAnswers : answers.takeFirst();
    }
    void error(QWidget*, const QString& text) override { errors << text; }
    void information(QWidget*, const QString& text) override { informations << text; }
    QString openFile(QWidget*, const QString& folder, const QString& filter, const QString&) override
    {
        fileFolders << folder;
        filters << filter;
        return fileToChoose;
    }
    QString chooseDirectory(QWidget*, const QString& folder) override
    {
        directoryFolders << folder;
        return directoryToChoose;
    }

    QList<bool> answers;
    bool laterAnswers = true;
    QString fileToChoose, directoryToChoose;
    QStringList confirmations, errors, informations, fileFolders, filters, directoryFolders;
};

// Drives the next modal dialog once it shows. A dialog the driving leaves
// open is closed, so a faulty test cannot hang in its event loop; the
// timer dies with the driver, so it never reaches a later test.
class ModalDriver {
public:
    template <typename Dialog>
    void onNext(std::function<void(Dialog&)> drive)
    {
        QTimer::singleShot(0, &context_, [this, drive] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            drive(*dialog);
            if (dialog->isVisible()) {
                leftOpen = true;
                dialog->done(QDialog::Rejected);
            }
        });
    }
    // Lets the driving run when no dialog has opened to do it.
    void settle() { QApplication::processEvents(); }

    bool shown = false;
    bool leftOpen = false;

private:
    QObject context_;
};

} // namespace vantreo::test
