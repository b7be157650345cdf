#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace vantreo {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;        // --version
    bool status = false;         // --status
    bool json = false;           // --json (with --status)
    QString site;                // --site DIR (with --status); empty when absent
    bool startMinimised = false; // "-M..." as first or second argument
    int runTask = 0;             // --run-task N; 0 when absent
    QDate from;                  // --from YYYY-MM-DD
    QDate to;                    // --to YYYY-MM-DD
    QString encipherPassword;    // --encipher-password ftp|database; empty when absent
    bool newLinkKey = false;      // --new-link-key
    bool encipherLinkKey = false; // --encipher-link-key
    QString addWebUser;           // --add-web-user NAME; empty when absent
    QString error;               // non-empty: the arguments are wrong (exit status 2)

    // An option that prints something and exits, without the program's start.
    bool printsOnly() const
    {
        return !encipherPassword.isEmpty() || newLinkKey || encipherLinkKey || !addWebUser.isNull();
    }

    // `arguments` without the program name.
    static CommandLine parse(const QStringList& arguments);
    static QString usage(const QString& programName);
};

} // namespace vantreo
