/*
 * Holds the style sheet and the page script as literals in the program and hands them out as byte
 * arrays, which WebApp serves under /static. Both are tied to the generated HTML by name alone:
 * class names, data-label, data-generation, data-poll-ms and form.choices must be spelled alike on
 * both sides, and the compiler does not check it.
 */
#include "web/WebAssets.h"

namespace vantreo::WebAssets {

// Colours are variables on :root, so a change there reaches each rule that uses them. Up to 600
// pixels of width the table turns into cards: the head is hidden, and a cell's caption comes from
// its data-label attribute, so a cell without one shows no caption. That block has to stay last,
// because between rules of equal weight the later one wins; placed earlier, its single card column
// and its borderless total row would be overridden by the general rules.
QByteArray StyleSheet()
{
    // The raw string ends at the first closing parenthesis followed by CSS and a quote, so quotes
    // and parentheses inside need no escaping. The literal's data is built into the program, and
    // returning it copies no text.
    return QByteArrayLiteral(R"CSS(:root { --ink: #1d2630; --muted: #5b6770; --line: #d5dbe0; --band: #f3f5f7; --accent: #1f5f99; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.4 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: var(--ink); background: #fff; }
header.top { display: flex; flex-wrap: wrap; align-items: center; gap: .5rem 1.5rem; padding: .6rem 1rem; background: var(--accent); color: #fff; }
header.top .brand { font-weight: 600; }
header.top nav { display: flex; gap: 1rem; }
header.top a { color: #fff; text-decoration: none; padding: .2rem 0; }
header.top a[aria-current="page"] { border-bottom: 2px solid #fff; }
header.top .when { margin: 0; font-size: .85rem; opacity: .9; flex: 1 1 auto; }
header.top form.logout { margin: 0; }
header.top button { background: transparent; color: #fff; border: 1px solid #fff; border-radius: 4px; padding: .2rem .6rem; cursor: pointer; }
main { padding: 1rem; max-width: 1400px; margin: 0 auto; }
h1 { font-size: 1.35rem; margin: .2rem 0 .8rem; }
h2 { font-size: 1.1rem; margin: 1.2rem 0 .6rem; }
form.choices { display: flex; flex-wrap: wrap; gap: .6rem 1rem; align-items: flex-start; margin-bottom: 1rem; }
form.choices details { border: 1px solid var(--line); border-radius: 4px; padding: .3rem .6rem; }
form.choices summary { cursor: pointer; }
fieldset.measures { border: 0; padding: .4rem 0 0; margin: 0; display: grid; grid-template-columns: repeat(3, minmax(10rem, 1fr)); gap: .2rem 1rem; }
form.choices button { padding: .3rem .9rem; }
.notice { padding: .6rem .8rem; background: var(--band); border-left: 4px solid var(--accent); }
.table-wrap { overflow-x: auto; }
table.takings { border-collapse: collapse; width: 100%; }
table.takings th, table.takings td { padding: .35rem .6rem; border-bottom: 1px solid var(--line); text-align: left; white-space: nowrap; }
table.takings .num { text-align: right; font-variant-numeric: tabular-nums; }
table.takings thead th { background: var(--band); position: sticky; top: 0; }
table.takings tr.group-head th { background: #e6edf3; }
table.takings tr.group-foot, table.takings tr.total { font-weight: 600; }
table.takings tr.total th, table.takings tr.total td { border-top: 2px solid var(--ink); }
.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); gap: .8rem; }
.card { border: 1px solid var(--line); border-radius: 6px; padding: .6rem .8rem; }
.card h3 { text-align: center; margin: 0 0 .4rem; font-size: 1rem; }
.card dl { display: grid; grid-template-columns: auto 1fr; gap: .15rem .8rem; margin: 0; }
.card dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; }
.chart-wrap { overflow-x: auto; margin: 1rem 0; }
svg.chart { max-width: none; height: auto; font-family: inherit; }
svg.chart .title { font-size: 15px; font-weight: 600; }
svg.chart .legend, svg.chart .category { font-size: 11px; }
svg.chart .axis, svg.chart .value { font-size: 10px; fill: var(--muted); }
svg.chart .grid { stroke: var(--line); }
svg.chart .zero { stroke: var(--ink); }
main.login, main.message { max-width: 24rem; margin: 3rem auto; }
main.login form { display: grid; gap: .8rem; }
main.login label { display: grid; gap: .2rem; }
main.login input { font: inherit; padding: .4rem; }
main.login button { padding: .5rem; }
@media (max-width: 600px) {
  main { padding: .6rem; }
  header.top { gap: .3rem 1rem; }
  fieldset.measures { grid-template-columns: 1fr; }
  table.takings thead { display: none; }
  table.takings, table.takings tbody, table.takings tfoot, table.takings tr, table.takings td, table.takings th { display: block; width: 100%; }
  table.takings tr { border: 1px solid var(--line); border-radius: 6px; margin-bottom: .6rem; padding: .3rem .5rem; }
  table.takings td, table.takings th { border: 0; padding: .15rem 0; white-space: normal; }
  table.takings td[data-label] { display: flex; justify-content: space-between; gap: 1rem; }
  table.takings td[data-label]::before { content: attr(data-label); color: var(--muted); }
  table.takings .num { text-align: right; }
  table.takings tr.total th, table.takings tr.total td { border-top: 0; }
  .cards { grid-template-columns: 1fr; }
}
)CSS");
}

// Polling starts only if the body carries data-generation, which Document leaves out for
// generation 0. The numbers are compared as text and for difference, not for size, so a generation
// that starts again lower also brings a reload. The reload keeps the address and with it the
// viewer's choices. A failed fetch or an error status other than 401 is passed over, and the next
// tick asks again; a 401 leads to the login. On a change the form is sent by script, and as
// browsers leave out unticked boxes, its hidden pick field is what reports an empty selection.
QByteArray Script()
{
    // Asks every 10 seconds whether a newer read of the takings is there and
    // then reloads the page; the choice forms are sent as soon as a box changes.
    return QByteArrayLiteral(R"JS((function () {
  "use strict";
  var body = document.body;
  var shown = body.getAttribute("data-generation");
  var every = parseInt(body.getAttribute("data-poll-ms") || "10000", 10);
  if (shown) {
    window.setInterval(function () {
      fetch("/state", { credentials: "same-origin", cache: "no-store" }).then(function (answer) {
        if (answer.status === 401) { window.location.assign("/login"); return null; }
        return answer.ok ? answer.json() : null;
      }).then(function (state) {
        if (state && String(state.generation) !== shown) { window.location.reload(); }
      }).catch(function () {});
    }, every);
  }
  document.querySelectorAll("form.choices").forEach(function (form) {
    form.addEventListener("change", function () { form.submit(); });
  });
})();
)JS");
}

} // namespace vantreo::WebAssets
