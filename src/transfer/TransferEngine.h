#pragma once
#include <QString>

namespace vantreo {

class AppContext;
class FtpClientFactory;
struct RunRequest;

// The transfer step of a task run: every source of the task to every destination,
// in list order, then the deletion of the sources that asked for it and whose
// pairs all succeeded. Every file is published under a temporary name and renamed
// into place, so a receiver never takes a half-written file.
class TransferEngine {
public:
    TransferEngine(AppContext& ctx, FtpClientFactory& ftp);

    // Failures of single files are logged and keep their source from being deleted;
    // an error outside them (a port that is not a number) ends the step and is raised.
    // The lists are those the run read when it started. What went wrong goes to
    // the request's report: files that were not delivered (or not deleted) as
    // failed files, a pair or source that could not be served at all (a refused
    // login, a folder that cannot be entered) as a failure of the step. A source
    // with nothing to send is no failure.
    void TransferFiles(RunRequest& request);

private:
    AppContext& ctx_;
    FtpClientFactory& ftp_;
};

} // namespace vantreo
