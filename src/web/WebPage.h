#pragma once
#include "web/SalesView.h"
#include "web/WebChoices.h"

#include <QString>

namespace vantreo {

// What every page of a logged-in user shows around its content.
struct PageFrame {
    QString title;       // the program's title (application name)
    QString user;
    const SalesView* view = nullptr;
    WebChoices choices;
    enum class Section { Takings, Charts, Store } section = Section::Takings;
    // Format of dates and times in the header (the regional formats).
    QString dateTimeFormat = "dd/MM/yyyy HH:mm:ss";
    // How often the page asks whether newer figures are there.
    int pollMs = 10000;
};

namespace WebPage {

QString Escape(const QString& text);
// A link target: path and query, escaped for an attribute.
QString Href(const QString& path, const QUrlQuery& query);
// A whole HTML document around `body`.
// With a generation, the page asks every `pollMs` whether newer figures are there.
QString Document(const QString& title, const QString& body, quint64 generation = 0, int pollMs = 10000);
// The header (title, navigation, last import, log out) and `content` in the page's main part.
QString Framed(const PageFrame& frame, const QString& pageTitle, const QString& content);
// The measure boxes (and the extra controls) of a page's choice form, sent to `action`.
QString ChoiceForm(const QString& action, const WebChoices& choices, const QString& extraControls,
                   const QString& hiddenFields = {});
// The text for a page that has no figures to show, or empty when it has.
QString Unavailable(const SalesView& view);

} // namespace WebPage
} // namespace vantreo
