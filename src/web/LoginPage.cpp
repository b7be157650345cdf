/*
 * Builds the login page and a plain message page as HTML text. Texts passed in go through Escape()
 * before they are joined into the body, so markup in them shows as text.
 */
#include "web/WebPages.h"
#include "web/WebTexts.h"

namespace vantreo::WebPages {

using WebPage::Escape;

// `userName` fills its field again after a refused attempt, while the password field starts empty.
// An empty message leaves out the notice paragraph.
QString Login(const QString& title, const QString& message, const QString& userName)
{
    const QString notice = message.isEmpty() ? QString() : "<p class=\"notice\" role=\"alert\">" + Escape(message) + "</p>";
    return WebPage::Document(
        WebTexts::LogIn + QString(" - ") + title,
        "<main class=\"login\"><h1>" + Escape(title) + "</h1>" + notice +
            "<form method=\"post\" action=\"/login\"><label>" + Escape(WebTexts::UserName) +
            " <input name=\"user\" autocomplete=\"username\" required maxlength=\"32\" value=\"" + Escape(userName) +
            "\"></label><label>" + Escape(WebTexts::Password) +
            " <input name=\"password\" type=\"password\" autocomplete=\"current-password\" required></label>"
            "<button type=\"submit\">" + Escape(WebTexts::LogIn) + "</button></form></main>");
}

QString Message(const QString& title, const QString& message, bool loggedIn)
{
    // The link offers the start page to a logged-in visitor and the login form to anyone else.
    const QString back = loggedIn ? "<p><a href=\"/\">" + Escape(WebTexts::Takings) + "</a></p>"
                                   : "<p><a href=\"/login\">" + Escape(WebTexts::LogIn) + "</a></p>";
    return WebPage::Document(title, "<main class=\"message\"><h1>" + Escape(title) + "</h1><p>" + Escape(message) +
                                        "</p>" + back + "</main>");
}

} // namespace vantreo::WebPages
