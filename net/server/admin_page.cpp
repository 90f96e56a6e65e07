// The admin page: plain HTML and script, no outside resources. Every name
// shown comes from players, so it is set as text, never as markup.
#include "net/server/admin_endpoint.h"

namespace net {

// Control runs in a loop of call(), render() and act(). The token is kept in sessionStorage, so a
// reload in the same tab loads the state by itself, and it goes out as a Bearer header on each
// request. Submitting the form stores it and refreshes; a five-second timer repeats the refresh
// while the token is not empty. A Kick or Close button posts its action, writes the outcome to the
// status line and then reloads the state even when the post failed, so the tables follow what the
// server reports and not what the click hoped for.
const std::string& AdminPageHtml() {
    // The raw string ends only at its closing delimiter, so quotes and backslashes in the page
    // need no escaping, but that delimiter must not appear inside. render() throws the old tables
    // away and rebuilds them from each reply, and its text passes through textContent: a nickname
    // such as <b>x</b> shows up as those very characters. New fields have to take the same path. A
    // room with three players, two of them active, and a maxPlayers of 0 reads "2 / any". An error
    // reply without a JSON body falls back to its status, such as "HTTP 502".
    static const std::string kPage = R"HTML(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Room server admin</title>
<style>
  body { font: 14px system-ui, sans-serif; background: #0b1d2a; color: #d8eef5; margin: 1.5em; }
  h1 { font-size: 1.3em; } h2 { font-size: 1.1em; margin-top: 1.5em; color: #7fd4e6; }
  input, button { font: inherit; padding: .3em .6em; border-radius: 4px; border: 1px solid #3a6577; }
  input { background: #102a3a; color: inherit; width: 22em; }
  button { background: #1e4d63; color: #fff; cursor: pointer; }
  button.danger { background: #7a2530; }
  table { border-collapse: collapse; margin-top: .5em; }
  td, th { border-bottom: 1px solid #234556; padding: .3em .8em; text-align: left; }
  #status { margin-top: .8em; color: #f2c36b; min-height: 1.2em; }
</style>
</head>
<body>
<h1>Room server admin</h1>
<form id="login">
  <label>Admin token <input id="token" type="password" autocomplete="off"></label>
  <button type="submit" id="load">Load</button>
</form>
<div id="status"></div>
<div id="summary"></div>
<div id="regions"></div>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
let token = sessionStorage.getItem("adminToken") || "";
$("token").value = token;

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}
function status(text) { $("status").textContent = text; }

async function call(method, path, body) {
  const r = await fetch(path, {
    method,
    headers: { "Authorization": "Bearer " + token, "Content-Type": "application/json" },
    body: body ? JSON.stringify(body) : undefined,
  });
  let data = {};
  try { data = await r.json(); } catch (e) { }
  if (!r.ok) throw new Error(data.error || ("HTTP " + r.status));
  return data;
}

function render(state) {
  $("summary").textContent = (state.draining ? "Draining. " : "") + state.peers + " connections";
  const root = $("regions");
  root.replaceChildren();
  for (const region of state.regions) {
    const h = el("h2", "Region " + region.code + " (port " + region.port + "): " +
                 region.players + " players, " + region.lobby + " in the lobby, " +
                 region.rooms.length + (region.rooms.length === 1 ? " room" : " rooms"));
    h.dataset.region = region.code;
    root.append(h);
    const t = el("table");
    t.className = "rooms";
    const head = el("tr");
    for (const c of ["Room", "Version", "Players", "Open", "Who", ""]) head.append(el("th", c));
    t.append(head);
    for (const room of region.rooms) {
      const tr = el("tr");
      tr.dataset.room = room.name;
      tr.append(el("td", room.name), el("td", room.version),
                el("td", room.players.filter(p => p.active).length + " / " + (room.maxPlayers || "any")),
                el("td", room.open ? "yes" : "no"));
      const who = el("td");
      for (const p of room.players) {
        const span = el("span", (p.nickname || p.user) + (p.master ? " (master)" : "") +
                                (p.active ? "" : " (away)") + " ");
        span.className = "player";
        span.dataset.user = p.user;
        const kick = el("button", "Kick", "danger kick");
        kick.onclick = () => act("/admin/api/kick", { region: region.code, user: p.user },
                                 "Kicked " + p.user);
        span.append(kick, el("br"));
        who.append(span);
      }
      tr.append(who);
      const close = el("button", "Close room", "danger close");
      close.onclick = () => act("/admin/api/close",
                                { region: region.code, version: room.version, room: room.name },
                                "Closed " + room.name);
      const td = el("td");
      td.append(close);
      tr.append(td);
      t.append(tr);
    }
    root.append(t);
  }
}

async function refresh() {
  try {
    render(await call("GET", "/admin/api/state"));
  } catch (e) {
    status(e.message);
  }
}
async function act(path, body, done) {
  try {
    await call("POST", path, body);
    status(done);
  } catch (e) {
    status(e.message);
  }
  await refresh();
}

$("login").onsubmit = async (ev) => {
  ev.preventDefault();
  token = $("token").value;
  sessionStorage.setItem("adminToken", token);
  status("");
  await refresh();
};
if (token) refresh();
setInterval(() => { if (token) refresh(); }, 5000);
</script>
</body>
</html>
)HTML";
    // The string is built on the first call and lives until the program ends, so a caller may keep
    // the reference.
    return kPage;
}

}  // namespace net
