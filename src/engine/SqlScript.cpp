/*
 * Cuts a script into statements with a small state machine over its characters, then executes them
 * in order through one Query. Quotes and comments are states of their own, so a terminator counts
 * only in plain code. RunSqlScriptFile fills in the placeholders before the script is split, so a
 * value is parsed as part of the script and may itself hold quotes or terminators.
 */
#include "engine/SqlScript.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "shell/Error.h"

#include <QFile>
#include <QRegularExpression>

namespace vantreo {

namespace {

enum class State { Code, SingleQuote, DoubleQuote, LineComment, BlockComment };

// Statements that only steer isql or the transaction.
bool isIsqlOnly(const QString& statement)
{
    // The pattern must cover the whole statement: "SET NAMES UTF8" is left out, while "SET
    // GENERATOR G TO 1" is kept and executed. The dot also matches line breaks, for settings
    // written over several lines.
    static const QRegularExpression pattern(
        "\\A(COMMIT(\\s+WORK)?|SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|STATS|HEADING|BLOB|COUNT)\\b.*)\\z",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(statement).hasMatch();
}

} // namespace

QStringList SplitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm("\\ASET\\s+TERM\\s+(\\S+)\\s*\\z", QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = ";";
    QString current;
    State state = State::Code;
    const qsizetype size = script.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < size ? script[i + 1] : QChar();
        switch (state) {
        case State::SingleQuote:
        case State::DoubleQuote:
            current += c;
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // text and the third opens it again at once, and all of them are copied.
            if (c == (state == State::SingleQuote ? '\'' : '"'))
                state = State::Code;
            continue;
        case State::LineComment:
            if (c == '\n') {
                state = State::Code;
                // The line break stays, so that the words before and after the comment do not run
                // together.
                current += c;
            }
            continue;
        case State::BlockComment:
            if (c == '*' && next == '/') {
                state = State::Code;
                ++i;
            }
            continue;
        case State::Code:
            break;
        }
        if (c == '-' && next == '-') {
            state = State::LineComment;
            ++i;
        } else if (c == '/' && next == '*') {
            state = State::BlockComment;
            ++i;
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            const QString statement = current.trimmed();
            current.clear();
            // One less than the terminator's length, as the loop's own ++i adds the last step.
            i += terminator.size() - 1;
            // SET TERM changes the splitter and is not itself a statement. "SET TERM ^ ;" ends at
            // the ";" and makes "^" the terminator, so a procedure body may hold ";"; "SET TERM ;
            // ^" ends at the "^" and brings ";" back.
            const QRegularExpressionMatch term = setTerm.match(statement);
            if (term.hasMatch())
                terminator = term.captured(1);
            else if (!statement.isEmpty() && !isIsqlOnly(statement))
                statements << statement;
        } else {
            if (c == '\'')
                state = State::SingleQuote;
            else if (c == '"')
                state = State::DoubleQuote;
            current += c;
        }
    }
    // The last statement may lack its terminator.
    const QString rest = current.trimmed();
    if (!rest.isEmpty() && !isIsqlOnly(rest))
        statements << rest;
    return statements;
}

void RunSqlScript(Database& database, const QString& script)
{
    Query query(database);
    for (const QString& statement : SplitSqlScript(script)) {
        query.setSql(statement);
        try {
            query.execute();
        } catch (const Error& failure) {
            // The first failure ends the run, and the statements before it are not undone here.
            // Only the first 200 characters are quoted, to keep the message short.
            throw Error("Statement failed: " + statement.left(200) + " -- " + failure.text());
        }
    }
}

void RunSqlScriptFile(Database& database, const QString& path, const QHash<QString, QString>& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path + ": " + file.errorString());
    QString script = QString::fromUtf8(file.readAll());
    // A placeholder without a value stays in the script as it is. QHash has no fixed order, so a
    // value must not count on its own "{{...}}" being replaced in turn.
    for (auto it = values.begin(); it != values.end(); ++it)
        script.replace("{{" + it.key() + "}}", it.value());
    RunSqlScript(database, script);
}

} // namespace vantreo
