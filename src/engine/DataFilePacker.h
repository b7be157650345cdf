#pragma once
#include "shell/LinkKey.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace vantreo {

class Pause;

// Where ExportTable writes the lines of its sections.
class DataFileOutput {
public:
    virtual ~DataFileOutput() = default;
    // A section is about to be written: from here on the data file exists,
    // even when nothing follows. Raises vantreo::Error.
    virtual void begin() = 0;
    virtual void write(const QByteArray& bytes) = 0;
};

// Packs a data file while it is being written, so packing overlaps the
// export: the bytes are scrambled on the way (when asked) and deflated on a
// second thread into a hidden file beside the data file; finish() wraps them
// in the archive and puts it under the data file's name. The archive is the
// one PackDataFile makes of the same content: one entry named like the data
// file, Deflate at the highest level. Memory stays at a few chunks whatever
// the size. With a link key, finish() seals the archive on its way into
// place. Destroyed without finish(), it leaves no file behind.
class DataFilePacker final : public DataFileOutput {
public:
    DataFilePacker(Pause& pause, const QString& dataFile, bool scramble, std::optional<LinkKey> seal = std::nullopt);
    ~DataFilePacker() override;
    DataFilePacker(const DataFilePacker&) = delete;
    DataFilePacker& operator=(const DataFilePacker&) = delete;

    void begin() override;
    // Raises vantreo::Error once the packing side has failed (a full disk).
    void write(const QByteArray& bytes) override;
    // A section was begun: there is a data file to pack.
    bool begun() const;
    // Ends the stream and replaces the data file by the archive. Raises
    // vantreo::Error; a failure leaves no file under the data file's name.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace vantreo
