#include "transfer/LocalPublish.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "transfer/TransferPaths.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace vantreo {

bool PublishCopy(Pause& pause, const QString& source, const QString& destination)
{
    const QString temp = TransferTempPath(destination);
    if (!CopyFileRetry(pause, source, temp)) {
        QFile::remove(temp);
        return false;
    }
    try {
        MoveIntoPlace(temp, destination, true);
    } catch (const Error&) {
        return false;
    }
    return true;
}

void MoveIntoPlace(const QString& temp, const QString& destination, bool replace)
{
    QString failure;
    if (replace) {
        // rename(2) swaps the name over an existing file atomically.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(destination).toStdString(), error);
        if (error)
            failure = QString::fromStdString(error.message());
    } else {
        QFile file(temp);
        if (!file.rename(destination))
            failure = file.errorString();
    }
    if (failure.isEmpty())
        return;
    QFile::remove(temp);
    throw Error("Cannot rename " + temp + " to " + destination + ": " + failure);
}

} // namespace vantreo
