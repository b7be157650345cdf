/*
 * Turns the program's arguments into a CommandLine in two passes: a loop reads one option at a
 * time, then a chain of checks refuses options that do not fit together. Both passes report
 * through cl.error and stop at the first problem, so a caller has to look at error before it uses
 * the other fields. Whether the numbered task exists is not decided here; RunTaskFromCommandLine
 * checks that against the settings.
 */
#include "app/CommandLine.h"
#include "shell/Startup.h"

namespace vantreo {

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine cl;
    // Worked out from the whole list at once; the -M branch of the loop below only keeps that
    // argument from being called unknown.
    cl.startMinimised = StartMinimisedRequested(arguments);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. It is taken as it stands: after --site, even "--json" is a folder
        // name. With nothing left it sets cl.error and returns a null string.
        auto value = [&](const char* option) -> QString {
            if (i + 1 >= arguments.size()) {
                cl.error = QString("Option %1 needs a value").arg(option);
                return {};
            }
            return arguments[++i];
        };
        auto date = [&](const char* option) -> QDate {
            const QString text = value(option);
            // A missing argument is already reported; going on would replace that message with one
            // about an invalid date.
            if (!cl.error.isEmpty())
                return {};
            // A day the calendar lacks, such as 2024-02-30, comes back invalid just like text that
            // is no date at all.
            const QDate d = QDate::fromString(text, "yyyy-MM-dd");
            if (!d.isValid())
                cl.error = QString("Option %1 needs a date as YYYY-MM-DD, not \"%2\"").arg(option, text);
            return d;
        };
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        } else if (arg == "--status") {
            cl.status = true;
        } else if (arg == "--json") {
            cl.json = true;
        } else if (arg == "--site") {
            cl.site = value("--site");
            // An empty site stands for "not given", so an explicit empty folder has to be refused
            // here; the checks after the loop could not tell the two apart.
            if (cl.error.isEmpty() && cl.site.isEmpty())
                cl.error = "Option --site needs a folder";
        } else if (arg == "--run-task") {
            const QString text = value("--run-task");
            bool ok = false;
            const int n = text.toInt(&ok);
            // Task numbers start at 1 because runTask 0 means the option is absent. "abc" leaves
            // ok false and "0" fails the range, while a missing value also leaves ok false, which
            // is why the error is tested first to keep its own message.
            if (cl.error.isEmpty() && (!ok || n < 1 || n > 99))
                cl.error = QString("Option --run-task needs a task number from 1 to 99, not \"%1\"").arg(text);
            cl.runTask = ok ? n : 0;
        } else if (arg == "--encipher-password") {
            cl.encipherPassword = value("--encipher-password");
            // EncipheredPassword takes any kind other than "ftp" for the database one, so a
            // misspelt kind has to be stopped here.
            if (cl.error.isEmpty() && cl.encipherPassword != "ftp" && cl.encipherPassword != "database")
                cl.error = QString("Option --encipher-password needs ftp or database, not \"%1\"")
                               .arg(cl.encipherPassword);
        } else if (arg == "--new-link-key") {
            cl.newLinkKey = true;
        } else if (arg == "--encipher-link-key") {
            cl.encipherLinkKey = true;
        } else if (arg == "--add-web-user") {
            // The check after the loop and printsOnly() ask isNull() rather than isEmpty(), so a
            // name that is empty but not null still counts as given.
            cl.addWebUser = value("--add-web-user");
        } else if (arg == "--from") {
            cl.from = date("--from");
        } else if (arg == "--to") {
            cl.to = date("--to");
        } else if (arg.left(2).toUpper() == "-M" && i < 2) {
            // start minimised; already noted
        } else {
            // An -M argument at index 2 or later ends here too, since the branch above accepts it
            // in the first two places only.
            cl.error = QString("Unknown option \"%1\"").arg(arg);
        }
        // Leaving after the option that failed keeps a later one from overwriting its message.
        if (!cl.error.isEmpty())
            return cl;
    }
    // The first rule that matches gives the message, so the order matters. Once a lone --from or
    // --to is refused, the date rules need to test only from; equal dates pass as a period of one
    // day. With --headless --run-task 5 --status the answer is that the first two exclude each
    // other, because that rule stands before the one for --status. --help, --version and -M are in
    // no rule and combine with anything.
    if (cl.from.isValid() != cl.to.isValid())
        cl.error = "Options --from and --to go together";
    else if (cl.from.isValid() && cl.runTask == 0)
        cl.error = "Options --from and --to need --run-task";
    else if (cl.from.isValid() && cl.from > cl.to)
        cl.error = "The --from date is after the --to date";
    else if (cl.headless && cl.runTask != 0)
        cl.error = "Options --headless and --run-task exclude each other";
    else if (!cl.encipherPassword.isEmpty() && (cl.headless || cl.runTask != 0 || cl.status))
        cl.error = "Option --encipher-password goes alone";
    else if ((cl.newLinkKey || cl.encipherLinkKey) &&
             (cl.headless || cl.runTask != 0 || cl.status || !cl.encipherPassword.isEmpty() || (cl.newLinkKey && cl.encipherLinkKey)))
        cl.error = QString("Option %1 goes alone").arg(cl.newLinkKey ? "--new-link-key" : "--encipher-link-key");
    else if (cl.status && (cl.headless || cl.runTask != 0))
        cl.error = "Option --status goes alone, or with --json and --site";
    else if ((cl.json || !cl.site.isEmpty()) && !cl.status)
        cl.error = "Options --json and --site need --status";
    else if (!cl.addWebUser.isNull() &&
             (cl.headless || cl.runTask != 0 || cl.status || !cl.encipherPassword.isEmpty() || cl.newLinkKey || cl.encipherLinkKey))
        cl.error = "Option --add-web-user goes alone";
    return cl;
}

QString CommandLine::usage(const QString& programName)
{
    // arg() puts the program name in place of %1, so a literal %1 elsewhere in this text would be
    // replaced as well.
    return QString(
               "Usage: %1 [options]\n"
               "  (no option)            open the window and run the scheduled tasks (headless in a build without it)\n"
               "  -M                     start with the window minimised\n"
               "  --headless             run the scheduled tasks without a window until SIGTERM or SIGINT\n"
               "  --run-task N           run task N once by hand, then exit\n"
               "  --from YYYY-MM-DD --to YYYY-MM-DD\n"
               "                         export period of a Process Out task run with --run-task\n"
               "  --encipher-password ftp|database\n"
               "                         read a password from standard input and print it enciphered, for the\n"
               "                         password field of an FTP site entry or [Database] Password\n"
               "  --new-link-key         print a new link key, to enter in the two tasks of a sealed link\n"
               "  --encipher-link-key    read a link key from standard input and print the form a task's\n"
               "                         settings keep it in\n"
               "  --status [--json] [--site DIR]\n"
               "                         print each task's schedule, next due time and last outcome, as a table\n"
               "                         or as JSON, for this installation or the one in DIR; exit status as\n"
               "                         for --run-task: 0 all clean, 1 a task failed, 3 one completed with errors\n"
               "  --version              print the version\n"
               "  --add-web-user NAME    read a password from standard input and let user NAME see the\n"
               "                         takings in a browser ([Web] in the settings file)\n"
               "  --help                 show this text\n")
        .arg(programName);
}

} // namespace vantreo
