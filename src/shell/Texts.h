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
inline constexpr const char* FileDeleteDenied = "File Delete Denied.";
inline constexpr const char* AreYouSureToQuit = "Are You Sure To Quit ?";
inline constexpr const char* NoSelectedItems = "No Selected Items !";
inline constexpr const char* PleaseWait = "* Please Wait *";

inline constexpr const char* StartRunTheTask = "Start Run The Task";
inline constexpr const char* StartRunSelectedTask = "Start Run Selected Task";
inline constexpr const char* TaskCompleted = "Task Completed";
inline constexpr const char* TaskModifiedAndSaved = "Task Has Been Modified And Saved";

inline constexpr const char* OstrandManager = "Ostrand Manager";
inline constexpr const char* MorgasetManager = "Morgaset Manager";
inline constexpr const char* PeluntarManager = "Peluntar Manager";
inline constexpr const char* TalvirenManager = "Talviren Manager";

// Database connections and the data exchange engine.
inline constexpr const char* DatabaseText = "Database";
inline constexpr const char* Connected = "Connected";
inline constexpr const char* NotConnected = "Not Connected";
inline constexpr const char* Disconnect = "Disconnect";
inline constexpr const char* BackEndLabel = " BackEnd ";
inline constexpr const char* SvrKirrelLabel = " SvrKirrel ";
inline constexpr const char* KirrelLabel = " Kirrel ";
inline constexpr const char* LodrinLabel = " Lodrin ";
inline constexpr const char* ProcessingOut = "Processing Out";

} // namespace vantreo::Texts
