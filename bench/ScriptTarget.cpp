/*
 * Appends each record to a script as statement text ended by a semicolon. A section that needs
 * another CONNECT first commits the work of the previous one; finish() writes the last COMMIT and
 * closes the file, so it must follow the import.
 */
#include "ScriptTarget.h"

namespace vantreo {

ScriptTarget::ScriptTarget(const QString& path, QHash<QChar, QString> connectTo)
    : out_(path), connectTo_(std::move(connectTo))
{
}

void ScriptTarget::beginSection(QChar letter, const SectionDefinition& section)
{
    section_ = section;
    if (connectTo_.isEmpty())
        return;
    // A letter without an entry of its own falls back to the connection of B.
    const QString connect = connectTo_.value(letter == 'T' ? QChar('O') : letter, connectTo_.value('B'));
    if (connect == connected_)
        return;
    if (!connected_.isEmpty())
        write("COMMIT");
    write(connect);
    connected_ = connect;
}

void ScriptTarget::writeRecord(const std::vector<RecordLiteral>& literals)
{
    ++records_;
    write(RenderStatement(section_, literals));
}

void ScriptTarget::execute(const QString& sql) { write(sql); }

void ScriptTarget::finish()
{
    write("COMMIT");
    out_.close();
}

void ScriptTarget::write(const QString& sql)
{
    const QByteArray bytes = sql.toLatin1() + ";\n";
    out_.write(bytes.constData(), bytes.size());
}

} // namespace vantreo
