#pragma once

// The program's own operator-visible texts (messages, captions, log texts).
// Every Part of the program takes its texts from here so they stay exact.
namespace vantreo::Texts {

inline constexpr const char* ApplicationTitle = "Vantreo";
inline constexpr const char* Version = "v12.5.1.0";
inline constexpr const char* DefaultApplicationName = "ZVK";
inline constexpr const char* Loading = "Loading...";
inline constexpr const char* Started = "Started";
inline constexpr const char* Stopped = "Stopped";
inline constexpr const char* CannotCreate = "Cannot create ";
inline constexpr const char* CannotWriteLog = "Log lines are being lost: cannot write ";
inline constexpr const char* FileDeleteDenied = "File Delete Denied.";
inline constexpr const char* AreYouSureToQuit = "Are You Sure To Quit ?";
inline constexpr const char* NoSelectedItems = "No Selected Items !";
inline constexpr const char* PleaseWait = "* Please Wait *";
// The shut-down companion at its time: the subject is its file name.
inline constexpr const char* CompanionMissing = "Not Started: no executable file";
inline constexpr const char* CompanionFailed = "Not Started: the program could not be started";

inline constexpr const char* StartRunTheTask = "Start Run The Task";
inline constexpr const char* StartRunSelectedTask = "Start Run Selected Task";
inline constexpr const char* TaskCompleted = "Task Completed";
inline constexpr const char* TaskStopped = "Task Stopped";
inline constexpr const char* TaskFailed = "Task Failed: ";
inline constexpr const char* TaskCompletedWithErrors = "Task Completed With Errors: ";
// Appended to the start line of a retry: " (Retry 2 of 3)".
inline constexpr const char* RetryOf = " (Retry %1 of %2)";
// Appended to a final line that is not clean, naming the error file.
inline constexpr const char* SeeErrorFile = " (see %1)";
inline constexpr const char* DatabasesNotOpened = "the task's databases did not open (see the \"Not Connected\" lines)";
inline constexpr const char* TransferSkippedNoExport = "Transfer Skipped: the export did not complete, nothing is sent";
inline constexpr const char* TaskModifiedAndSaved = "Task Has Been Modified And Saved";

// Task list columns.
inline constexpr const char* ColumnTask = "Task";
inline constexpr const char* ColumnLastRun = "Last Run";
inline constexpr const char* ColumnNextRunTimer = "Next Run (Timer)";

// Scheduler and runner messages.
inline constexpr const char* ScheduleKeyUnreadable = "Cannot read %1 \"%2\": the task stays disarmed until it is corrected";
inline constexpr const char* LastRunUnreadable =
    "Cannot read Last_Run_FormatDateTime \"%1\": the task does not run automatically until it is corrected";
inline constexpr const char* RunStopped = "The run stopped before its end because the program is stopping";
inline constexpr const char* TaskRunInProgress = "A task is running. Please try again when it has finished.";
inline constexpr const char* UnknownStepError = "Unknown error in a task step";

// Command line.
inline constexpr const char* AlreadyRunning = "%1 is already running from this folder";
inline constexpr const char* TaskNotDefinedCount = "Task %1 is not defined: Total_Count in [Setting] is %2";
inline constexpr const char* TaskNotDefinedSection = "Task %1 is not defined: %2 has no section [%1]";
inline constexpr const char* TaskNotRunnable = "Task %1 has the unknown Schedule_Type %2 and cannot be run";
inline constexpr const char* TaskRunFailed = "Task %1 failed: %2";
inline constexpr const char* TaskRunWithErrors = "Task %1 completed with errors: %2";
inline constexpr const char* PeriodIgnored = "Task %1 is not a Process Out task: --from and --to are ignored";

inline constexpr const char* OstrandManager = "Ostrand Manager";
inline constexpr const char* MorgasetManager = "Morgaset Manager";
inline constexpr const char* PeluntarManager = "Peluntar Manager";
inline constexpr const char* TalvirenManager = "Talviren Manager";

// File transfer: log labels, status words and connection events.
inline constexpr const char* FileTransfer = "File Transfer";
inline constexpr const char* Source = "Source";
inline constexpr const char* Destination = "Destination";
inline constexpr const char* SourceNotFound = "Source Not Found";
inline constexpr const char* DestinationFound = "Destination Found";
inline constexpr const char* DestinationCopyError = "Destination Copy Error";
inline constexpr const char* SourceDelete = "Source Delete";
inline constexpr const char* SourceDeleteError = "Source Delete Error";
inline constexpr const char* SourcePathNotFound = "Source Path Not Found";
inline constexpr const char* DestinationPathNotFound = "Destination Path Not Found";
inline constexpr const char* FtpToFtpNotAvailable = "FTP To FTP Not Available";
// Why a copy failed, when its destination folder is missing.
inline constexpr const char* NoSuchDirectory = "No such directory";
// A source flagged for deletion that stays, and why.
inline constexpr const char* SourceKept = "Source Kept";
inline constexpr const char* KeptDestinationDiffers = "a destination holds a different file under this name";
inline constexpr const char* KeptChangedSinceSent = "changed since it was sent: kept for the next run";
inline constexpr const char* Host = "Host";
inline constexpr const char* Total = "Total";
inline constexpr const char* Files = "Files";
inline constexpr const char* Delete = "Delete";
inline constexpr const char* Connecting = "Connecting";
inline constexpr const char* ConnectSuccessfully = "Connect Successfully";
inline constexpr const char* ConnectFail = "Connect Fail";
inline constexpr const char* Disconnect = "Disconnect";
inline constexpr const char* Connected = "Connected";
inline constexpr const char* NotAValidInteger = "'%1' is not a valid integer value";
// An endpoint list whose stored count is more than the editor can make.
inline constexpr const char* EndpointCountCut = "%1 %2 is more than %3: only the first %3 entries are read";

// FTP progress display and FTP connection errors.
inline constexpr const char* ProgressDisconnected = "Disconnected";
inline constexpr const char* ProgressKB = " KB";
inline constexpr const char* ProgressKBSeparator = " KB / ";
inline constexpr const char* FtpNotConnected = "FTP: not connected";
inline constexpr const char* FtpBadSettings = "FTP: host, port, user name and password are required";
inline constexpr const char* FtpUnsafeName = "FTP: unsafe remote name ";
inline constexpr const char* FtpLocalFileExists = "FTP: local file already exists ";
inline constexpr const char* FtpCannotOpenLocal = "FTP: cannot open local file ";
inline constexpr const char* FtpCannotWriteLocal = "FTP: cannot write local file ";
inline constexpr const char* FtpIdleTimeout = "no data moved for ";
inline constexpr const char* FtpNoDirectoryReply = "FTP: the server did not report its directory";

// Secure links (FTPS, SFTP): why a server was not used.
inline constexpr const char* LinkUnknownSecurity = "FTP: the site's security kind is unknown; it is not contacted";
inline constexpr const char* SftpBadSettings = "SFTP: host, port, user name and a password or key file are required";
inline constexpr const char* LinkAuthenticationFailed = "authentication failed";
// %1: the fingerprint the server showed; %2: the one pinned in the site.
inline constexpr const char* CertificateNotTrusted =
    "FTPS: certificate not trusted (no CA of this system vouches for it, and the site pins no fingerprint); "
    "its SHA-256 fingerprint is %1";
inline constexpr const char* CertificateChanged =
    "FTPS: certificate changed: the server shows SHA-256 fingerprint %1, the site pins %2";
// %1: the server's key fingerprint; %2: the known-hosts file.
inline constexpr const char* HostKeyUnknown =
    "SFTP: unknown host key %1 (not in %2), not trusted; a run never trusts a new key, test the site in its dialog";
inline constexpr const char* HostKeyChanged =
    "SFTP: host key changed: the server shows %1, which is not the key %2 holds for it";
inline constexpr const char* KnownHostsNotWritten = "SFTP: cannot write the known-hosts file ";

// Database connections and the data exchange engine.
inline constexpr const char* DatabaseText = "Database";
inline constexpr const char* NotConnected = "Not Connected";
inline constexpr const char* BackEndLabel = " BackEnd ";
inline constexpr const char* SvrKirrelLabel = " SvrKirrel ";
inline constexpr const char* KirrelLabel = " Kirrel ";
inline constexpr const char* LodrinLabel = " Lodrin ";
inline constexpr const char* ProcessingOut = "Processing Out";
// Process Out makes no file when a chosen category's database is not open.
inline constexpr const char* CategoriesNotConnected = "Database Not Connected for the categories ";
inline constexpr const char* ProcessingIn = "Processing In";
inline constexpr const char* SectionOk = "Ok";
inline constexpr const char* SectionError = "Error";
inline constexpr const char* SalesMonitor = "Sales Monitor";
inline constexpr const char* SalesMonitorFlagFile = "Talviren.run";
inline constexpr const char* SalesMonitorFlagLine = "AutoRun";

} // namespace vantreo::Texts
