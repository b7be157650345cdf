#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace vantreo {

// Reads an unpacked data file line by line without holding it whole: one
// buffer of the file and the current line are in memory, whatever its size.
// A line ends at CR LF, a lone CR or a lone LF.
//
// Scrambled files are unscrambled while they are read (the scrambling is a
// byte-wise mask that depends only on the byte's position), so the file on
// disk is never rewritten. `unscramble` is the receiving task's own setting;
// on top of it, a file whose first line does not begin with the field "DB" is
// taken as scrambled (a sender may scramble while the receiver does not).
class DataFileLines {
public:
    // Longest line kept; a longer one is reported as such and its text dropped.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

    struct Line {
        QString text;          // Latin-1, every byte kept
        bool tooLong = false;  // longer than kMaxLineBytes: text is empty
        bool binary = false;   // holds a NUL byte: not a text line
    };

    // Raises vantreo::Error when the file cannot be opened or read.
    DataFileLines(const QString& path, const QString& separator, bool unscramble);

    // True when the file is read through the unscrambling mask.
    bool scrambled() const { return scrambled_; }
    // Number of lines of the file (counted once, on opening).
    qint64 lineCount() const { return lineCount_; }
    // Index of the line the last next() returned (-1 before the first).
    qint64 index() const { return index_; }
    qint64 linesLeft() const { return lineCount_ - index_ - 1; }

    // The next line; false at the end of the file. Raises vantreo::Error on a read error.
    bool next(Line& line);

    // The next line as its bytes, without a text object: `bytes` and `size`
    // stay valid until the next call.
    struct RawLine {
        const char* bytes = nullptr;
        qsizetype size = 0;    // 0 when tooLong
        bool tooLong = false;
        bool binary = false;
    };
    bool nextRaw(RawLine& line);

private:
    void rewind();
    bool fill();
    void countLines();

    QFile file_;
    bool scrambled_ = false;
    qint64 lineCount_ = 0;
    qint64 index_ = -1;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qint64 position_ = 0; // file offset of buffer_[at_]
    QByteArray current_;
};

} // namespace vantreo
