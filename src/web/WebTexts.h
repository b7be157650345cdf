/*
 * Keeps the wording of the web view in one place as inline constants, so the sources that include
 * it share one definition. Texts with %1 are templates: the caller wraps them in a QString and
 * fills the gap with arg(), and one shown unfilled would display the %1.
 */
#pragma once

// The web view's texts, as its pages and its log lines show them.
namespace vantreo::WebTexts {

inline constexpr const char* WebView = "Web View";
inline constexpr const char* SalesConnected = "On-line sales connected";
inline constexpr const char* SalesNotConnected = "On-line sales not connected";
// Takes the full address with scheme and closing slash, built with the port really taken.
inline constexpr const char* Listening = "- Listening on %1";
// Takes the configured address without a scheme, as no port was opened.
inline constexpr const char* CannotListen = "- Cannot listen on %1";
// Takes the configuration's error or the one from setUpTls(), as in "- Not started: the
// certificate file holds no PEM certificate".
inline constexpr const char* CannotUse = "- Not started: %1";
// Has no gap to fill; logged after the Listening line when TLS is off and the address is not
// loopback.
inline constexpr const char* PlainToOthers =
    "- Warning: other machines reach this address without TLS, so their logins cross the network in the clear; "
    "set Web_Certificate_File and Web_Key_File or put a reverse proxy with TLS in front";

inline constexpr const char* Takings = "Takings";
inline constexpr const char* Charts = "Charts";
inline constexpr const char* LogOut = "Log out";
inline constexpr const char* LogIn = "Log in";
inline constexpr const char* UserName = "User name";
inline constexpr const char* Password = "Password"; // not a settings key
inline constexpr const char* WrongLogin = "Wrong user name or password.";
// Takes the bare number, as the unit is in the text: 30 gives "Try again in 30 seconds."
inline constexpr const char* TooManyLogins = "Too many failed logins from this address. Try again in %1 seconds.";
inline constexpr const char* LastImport = "Last import";
inline constexpr const char* NoImportYet = "none since the start";
inline constexpr const char* FiguresRead = "figures read";
inline constexpr const char* NotAvailable =
    "The takings are not available: the on-line sales database or the store master is not connected.";
inline constexpr const char* Reading = "Reading the takings...";
inline constexpr const char* NoSales = "No takings yet.";
inline constexpr const char* Total = "Total";
inline constexpr const char* GroupBy = "Group by";
inline constexpr const char* NoGrouping = "None";
inline constexpr const char* Measures = "Measures";
inline constexpr const char* Diagram = "Diagram";
inline constexpr const char* Show = "Show";
inline constexpr const char* Terminals = "Terminals";
// Ends in a space so that the store can follow directly.
inline constexpr const char* StorePrefix = "Store ";

inline constexpr const char* BadRequest = "This page does not offer that choice.";
inline constexpr const char* NotFound = "There is no such page.";
inline constexpr const char* NoSuchStore = "There is no such store in today's takings.";
inline constexpr const char* MethodNotAllowed = "This page cannot be used that way.";
inline constexpr const char* ServerError = "Something went wrong. The program's log has the details.";

} // namespace vantreo::WebTexts
