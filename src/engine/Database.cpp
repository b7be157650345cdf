/*
 * Connects to a Firebird database described by "NAME=value" lines. open() and create() both end in
 * attach(), which turns those lines into a parameter block and picks the embedded engine or the
 * network client from the form of the name. open() keeps an existing connection, while create()
 * closes it first. The queries listed in queries_ are closed before the connection goes.
 */
#include "engine/Database.h"
#include "engine/FirebirdStatus.h"
#include "engine/Query.h"
#include "shell/Error.h"

#include <QRegularExpression>

namespace vantreo {

using Firebird::FbException;
using Firebird::IXpbBuilder;

Database::~Database()
{
    close();
    // A query that outlives the database would otherwise keep a pointer to a destroyed object.
    for (Query* query : queries_)
        query->database_ = nullptr;
}

void Database::setParameters(const QStringList& lines)
{
    parameters_ = lines;
}

QString Database::parameter(const QString& name) const
{
    // With the "=" included, USER does not match a USER NAME line. The first match wins:
    // "sqldialect=1" gives "1" for SQLDIALECT, and a name not found gives an empty text.
    const QString prefix = name + "=";
    for (const QString& line : parameters_) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return {};
}

void Database::open()
{
    if (!isOpen())
        attach(false, {}, 0, true);
}

void Database::create(const QString& defaultCharacterSet, int pageSize, bool forcedWrites)
{
    close();
    attach(true, defaultCharacterSet, pageSize, forcedWrites);
}

void Database::attach(bool createNew, const QString& defaultCharacterSet, int pageSize, bool forcedWrites)
{
    const QString name = serverName();
    if (name.isEmpty())
        throw Error("No database name");
    bool dialectOk = false;
    // A missing or non-numeric value leaves dialectOk false and so selects dialect 3.
    int dialect = parameter("SQLDIALECT").toInt(&dialectOk);
    if (!dialectOk)
        dialect = 3;
    // The embedded engine for a plain path, the network client for host:path, nothing else:
    // a missing local file must not send the name on to a server.
    const QByteArray providers = IsServerName(name) ? "Providers=Remote" : "Providers=Engine12";

    fb::Status status;
    IXpbBuilder* dpb = nullptr;
    Firebird::IProvider* provider = nullptr;
    try {
        dpb = fb::Master()->getUtilInterface()->getXpbBuilder(status.get(), IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(status.get(), isc_dpb_user_name, parameter("USER NAME").toUtf8().constData());
        dpb->insertString(status.get(), isc_dpb_password, parameter("PASSWORD").toUtf8().constData());
        dpb->insertInt(status.get(), isc_dpb_sql_dialect, dialect);
        // NONE keeps the server from converting text between character sets, so bytes pass
        // unchanged.
        dpb->insertString(status.get(), isc_dpb_lc_ctype, "NONE");
        dpb->insertString(status.get(), isc_dpb_config, providers.constData());
        if (createNew) {
            dpb->insertInt(status.get(), isc_dpb_page_size, pageSize);
            dpb->insertString(status.get(), isc_dpb_set_db_charset, defaultCharacterSet.toLatin1().constData());
            dpb->insertInt(status.get(), isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        provider = fb::Master()->getDispatcher();
        const QByteArray file = name.toLocal8Bit();
        const unsigned length = dpb->getBufferLength(status.get());
        const unsigned char* buffer = dpb->getBuffer(status.get());
        attachment_ = createNew ? provider->createDatabase(status.get(), file.constData(), length, buffer)
                                : provider->attachDatabase(status.get(), file.constData(), length, buffer);
        provider->release();
        // The buffer belongs to the parameter block, which therefore has to last until the call
        // that reads it has returned.
        dpb->dispose();
    } catch (const FbException& failure) {
        // Either pointer is still null when the failure came before it was obtained.
        if (provider)
            provider->release();
        if (dpb)
            dpb->dispose();
        attachment_ = nullptr;
        throw Error((createNew ? "Cannot create database " : "Cannot open database ") + name + ": " +
                    fb::ErrorText(failure));
    }
}

void Database::close() noexcept
{
    // Queries go first, since their statements live inside the attachment.
    for (Query* query : queries_)
        query->close();
    // A lost connection cannot be detached cleanly; the library then drops it.
    fb::EndElseRelease(attachment_, [](auto* attachment, auto* status) { attachment->detach(status); });
}

bool IsServerName(const QString& name)
{
    // "host:path", "host/port:path", "[IPv6]:path" or a protocol prefix; a single
    // letter before the colon is a drive, and a path never has a colon in its host part.
    static const QRegularExpression server("\\A(?:(?:inet[46]?|xnet|wnet)://|"
                                           "(?:[A-Za-z0-9_-][A-Za-z0-9._-]+|\\[[0-9A-Fa-f:.]+\\])(?:/[A-Za-z0-9_-]+)?:)",
                                           QRegularExpression::CaseInsensitiveOption);
    // server:/data/a.fdb matches, and so does server/3050:/data/a.fdb. C:\data\a.fdb does not,
    // because the host part needs at least two characters, and /data/a.fdb has no host to match.
    return server.match(name).hasMatch();
}

} // namespace vantreo
