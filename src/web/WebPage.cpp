/*
 * Builds the HTML shared by the pages as strings. Framed puts header and navigation around a
 * page's content and passes the result to Document, which adds the head and the refresh data.
 * Titles, names and captions are escaped where they are inserted, but body, content and control
 * arguments go in as they are, so their callers must pass finished HTML.
 */
#include "web/WebPage.h"
#include "web/WebTexts.h"

namespace vantreo::WebPage {

// Single quotes are not converted, so attribute values that hold escaped text must stand in double
// quotes.
QString Escape(const QString& text)
{
    return text.toHtmlEscaped();
}

// Percent-encoding comes first, then HTML escaping, which turns the "&" between parameters into an
// entity that the browser undoes when it reads the attribute.
QString Href(const QString& path, const QUrlQuery& query)
{
    const QString q = query.query(QUrl::FullyEncoded);
    return Escape(q.isEmpty() ? path : path + "?" + q);
}

QString Document(const QString& title, const QString& body, quint64 generation, int pollMs)
{
    // Generation 0 stands for no figures read: the page then has neither the polling attributes
    // nor the refresh for browsers without scripts.
    const QString refresh =
        generation > 0 ? QString(" data-generation=\"%1\" data-poll-ms=\"%2\"").arg(generation).arg(pollMs) : QString();
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + Escape(title) + "</title>"
           "<link rel=\"stylesheet\" href=\"/static/site.css\">"
           "<script src=\"/static/site.js\" defer></script>"
           + QString(generation > 0 ? "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>" : "") +
           "</head><body" + refresh + ">" + body + "</body></html>\n";
}

QString Framed(const PageFrame& frame, const QString& pageTitle, const QString& content)
{
    const SalesView& view = *frame.view;
    // Links carry the measures, grouping and diagram along, but not the store. On a store's page
    // neither link is marked as current.
    auto nav = [&](PageFrame::Section section, const QString& path, const char* caption) {
        const QString current = frame.section == section ? " aria-current=\"page\"" : "";
        return "<a href=\"" + Href(path, frame.choices.query()) + "\"" + current + ">" + Escape(caption) + "</a>";
    };
    QString when = QString(WebTexts::LastImport) + ": " +
                   (view.lastImport.isValid() ? view.lastImport.toString(frame.dateTimeFormat)
                                              : QString(WebTexts::NoImportYet));
    if (view.readAt.isValid())
        when += " \u00b7 " + QString(WebTexts::FiguresRead) + " " + view.readAt.toString(frame.dateTimeFormat);
    // Logging out is a form and not a link because the route accepts POST alone.
    const QString header =
        "<header class=\"top\"><div class=\"brand\">" + Escape(frame.title) + "</div><nav>" +
        nav(PageFrame::Section::Takings, "/", WebTexts::Takings) +
        nav(PageFrame::Section::Charts, "/charts", WebTexts::Charts) + "</nav>"
        "<p class=\"when\" id=\"last-import\">" + Escape(when) + "</p>"
        "<form method=\"post\" action=\"/logout\" class=\"logout\"><span class=\"user\">" + Escape(frame.user) +
        "</span> <button type=\"submit\">" + Escape(WebTexts::LogOut) + "</button></form></header>";
    // The title is passed unescaped, as Document escapes it; doing it here too would show entities
    // in the browser tab.
    return Document(pageTitle + " - " + frame.title,
                    header + "<main><h1>" + Escape(pageTitle) + "</h1>" + content + "</main>", view.generation,
                    frame.pollMs);
}

QString ChoiceForm(const QString& action, const WebChoices& choices, const QString& extraControls,
                   const QString& hiddenFields)
{
    QString boxes;
    for (int m = 0; m < kMeasureCount; ++m) {
        // One arg call fills all three places in a single pass, so a percent sign in a caption is
        // not taken for a placeholder.
        boxes += QString("<label><input type=\"checkbox\" name=\"m\" value=\"%1\"%2> %3</label>")
                     .arg(SalesMeasures()[m].suffix, choices.measures[m] ? " checked" : "",
                          Escape(SalesMeasures()[m].caption));
    }
    return "<form class=\"choices\" method=\"get\" action=\"" + Escape(action) + "\">" + hiddenFields +
           "<input type=\"hidden\" name=\"pick\" value=\"1\">"
           "<details><summary>" + Escape(WebTexts::Measures) + "</summary><fieldset class=\"measures\">" + boxes +
           "</fieldset></details>" + extraControls + "<button type=\"submit\">" + Escape(WebTexts::Show) +
           "</button></form>";
}

// An empty result means the figures can be shown. Generation is tested first, so before the first
// read the viewer is told of the reading and not of a lost connection.
QString Unavailable(const SalesView& view)
{
    if (view.generation == 0)
        return WebTexts::Reading;
    if (!view.connected)
        return WebTexts::NotAvailable;
    return {};
}

} // namespace vantreo::WebPage
