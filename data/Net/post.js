// Posts the choices of the pages back to the server, which keeps one device and one date for every
// browser. A page describes itself in data attributes of its body:
//   data-page     the page that a device button or a calendar day posts to
//   data-post     "device": postdata(arg) chooses a device; "day": postdata(arg) chooses a day of the month
//   data-machine  the device shown: "-1" for all devices, "00", "01", ... for one
//   data-year, data-month, data-day  the date shown
// The server reads the body MachineIndexArgu=<device>&T1=<year>/<month>[/<day>] (the form encodes "/").

function lvPage() {
  return document.body.dataset;
}

function lvSubmit(page, machine, date) {
  var form = document.createElement("form");
  form.method = "post";
  form.action = page;
  var fields = [["MachineIndexArgu", machine]];
  if (date !== null) fields.push(["T1", date]);
  fields.forEach(function (field) {
    var input = document.createElement("input");
    input.type = "hidden";
    input.name = field[0];
    input.value = field[1];
    form.appendChild(input);
  });
  document.body.appendChild(form);
  form.submit();
}

function lvShownDate() {
  var p = lvPage();
  return p.year ? p.year + "/" + p.month + "/" + p.day : null;
}

// Called by the device buttons and the calendar's days.
function postdata(arg) {
  var p = lvPage();
  if (p.post === "day") {
    lvSubmit(p.page, p.machine, p.year + "/" + p.month + "/" + arg);
  } else {
    lvSubmit(p.page, arg, lvShownDate());
  }
}

function lvPlain(number) {
  return String(parseInt(number, 10));
}

// value: "YYYY-MM-DD" from a date input.
function postDate(value) {
  if (!value) return;
  var parts = value.split("-");
  lvSubmit(lvPage().page, lvPage().machine, lvPlain(parts[0]) + "/" + lvPlain(parts[1]) + "/" + lvPlain(parts[2]));
}

function postToday() {
  var now = new Date();
  lvSubmit(lvPage().page, lvPage().machine, now.getFullYear() + "/" + (now.getMonth() + 1) + "/" + now.getDate());
}

// value: "YYYY-MM" from a month input.
function postMonth(value) {
  if (!value) return;
  var parts = value.split("-");
  lvSubmit("eventselect.htm", lvPage().machine, lvPlain(parts[0]) + "/" + lvPlain(parts[1]));
}

function postThisMonth() {
  var now = new Date();
  lvSubmit("eventselect.htm", lvPage().machine, now.getFullYear() + "/" + (now.getMonth() + 1));
}

function lvTwoDigits(number) {
  return ("0" + number).slice(-2);
}

function lvFourDigits(number) {
  return ("000" + number).slice(-4);
}

// Shows the page's date in a date input.
function showDate(id) {
  var p = lvPage();
  document.getElementById(id).value = lvFourDigits(p.year) + "-" + lvTwoDigits(p.month) + "-" + lvTwoDigits(p.day);
}

// Shows the page's month in a month input.
function showMonth(id) {
  var p = lvPage();
  document.getElementById(id).value = lvFourDigits(p.year) + "-" + lvTwoDigits(p.month);
}

// Sizes each hour's bar by its value against the day's highest hour.
function drawBars(id) {
  var cells = document.getElementById(id).querySelectorAll("tr.columns td");
  var values = Array.prototype.map.call(cells, function (cell) {
    return parseFloat(cell.querySelector("span").textContent) || 0;
  });
  var highest = Math.max.apply(null, values.concat([0]));
  cells.forEach(function (cell, hour) {
    var share = highest > 0 ? values[hour] / highest : 0;
    cell.querySelector(".bar").style.height = Math.round(share * 200) + "px";
  });
}

// Hides the sensor rows of a device without sensors, whose captions come back empty.
function hideEmptySensorRows() {
  document.querySelectorAll("tr.sensor").forEach(function (row) {
    if (row.querySelector("th").textContent.trim() === "") row.style.display = "none";
  });
}
