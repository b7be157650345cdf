/*
 * Shows a log file as read-only, unwrapped, fixed-pitch text in a dialog whose single button
 * closes it.
 */
#include "ui/TaskLogDialog.h"
#include "ui/ScreenFit.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

TaskLogDialog::TaskLogDialog(const QString& path, QWidget* parent) : QDialog(parent), view_(new QPlainTextEdit)
{
    setObjectName("TdlgTaskLog");
    setWindowTitle("View Task Log [" + path + "]");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    view_->setFont(font);
    QFile file(path);
    // When the file cannot be opened, the dialog still appears, with an empty view and the path in
    // its title. The whole file is held in memory as text.
    if (file.open(QIODevice::ReadOnly))
        view_->setPlainText(QString::fromUtf8(file.readAll()));
    auto* cancel = new QPushButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    resize(800, 560);
    KeepOnScreen(this);
}

} // namespace vantreo
