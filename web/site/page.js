// The page's glue: files into the module's file system, events into the core's navigation,
// frames onto the canvas, the view into the URL. Everything else is the core's (o2vrax.js).
'use strict';

const kWidth = 640, kHeight = 400;
const kActions = { Forward: 0, Back: 1, TurnLeft: 2, TurnRight: 3, StrafeLeft: 4, StrafeRight: 5 };

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('frame');
const context = canvas.getContext('2d');
const readout = document.getElementById('readout');
const errorBox = document.getElementById('error');
const caption = document.getElementById('caption');
const mapPicker = document.getElementById('maps');

let M = null;             // the module
let opened = 0;           // directories made so far, each level in one of its own
let levelLabel = 'demo';  // what the caption names
let wadPath = '', mapName = '';
let showMap = false, showReadout = false, fillMode = false;
let passStarts = [];
let savedFrames = 0;

// ---- calls into the module ----------------------------------------------------------------

function call(name, ret, types, args) { return M.ccall(name, ret, types, args); }
const core = {
  open: (dir, level) => call('o2_open', 'string', ['string', 'string'], [dir, level]),
  wadMaps: (path) => call('o2_wad_maps', 'string', ['string'], [path]),
  importMap: (path, map, dir) => call('o2_import', 'string', ['string', 'string', 'string'], [path, map, dir]),
  loaded: () => call('o2_loaded', 'number', [], []),
  levelFiles: (path) => call('o2_level_files', 'string', ['string'], [path]),
  view: () => call('o2_view', 'string', [], []),
  setView: (text) => call('o2_set_view', 'string', ['string'], [text]),
  renderFresh: () => call('o2_render_fresh', null, [], []),
  rgba: () => call('o2_rgba', 'number', [], []),
  indices: () => call('o2_indices', 'number', [], []),
  automap: (w, h) => call('o2_automap', 'number', ['number', 'number'], [w, h]),
  automapKey: (key) => call('o2_automap_key', 'number', ['number'], [key.charCodeAt(0)]),
  readout: (pps) => call('o2_readout', 'string', ['number'], [pps]),
  bench: (frames, file) => call('o2_bench', 'string', ['number', 'string'], [frames, file]),
  periodMs: () => call('o2_pass_period_ms', 'number', [], []),
};

// ---- showing ------------------------------------------------------------------------------

function rgbaImage(ptr, w, h) {
  return new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4).slice(), w, h);
}

// The frame, or the map over it, and the readout; every shown frame counts as a pass.
function show() {
  if (!core.loaded()) return;
  const now = performance.now();
  passStarts.push(now);
  while (passStarts.length > 32) passStarts.shift();
  context.putImageData(showMap ? rgbaImage(core.automap(kWidth, kHeight), kWidth, kHeight)
                               : rgbaImage(core.rgba(), kWidth, kHeight), 0, 0);
  if (showReadout) readout.textContent = core.readout(passesPerSecond());
  if (!document.body.dataset.firstFrameMs) document.body.dataset.firstFrameMs = now.toFixed(1);
  noteViewInUrl();
}

function passesPerSecond() {
  const n = passStarts.length;
  if (n < 2) return 0;
  const span = passStarts[n - 1] - passStarts[0];
  return span > 0 ? (n - 1) * 1000 / span : 0;
}

// Fit: the largest whole multiple that fits the stage, or smoothly smaller when even 1x does
// not; fill mode (F) takes the whole stage with the aspect kept.
function layout() {
  const stage = canvas.parentElement.getBoundingClientRect();
  let scale = Math.min(stage.width / kWidth, stage.height / kHeight);
  if (!fillMode && scale >= 1) scale = Math.floor(scale);
  canvas.style.width = `${Math.floor(kWidth * scale)}px`;
  canvas.style.height = `${Math.floor(kHeight * scale)}px`;
  canvas.classList.toggle('smooth', scale < 1);
}
window.addEventListener('resize', layout);

function showError(message) {
  errorBox.textContent = message;
  errorBox.hidden = !message;
  document.body.dataset.error = message;
  if (!message) delete document.body.dataset.error;
}

function setCaption() {
  caption.textContent = `${levelLabel}${mapName ? ' ' + mapName : ''} · ${call('o2_walking', 'number', [], []) ? 'walk mode' : 'fly mode'}`;
}

// ---- the URL ------------------------------------------------------------------------------

let urlTimer = 0;
function noteViewInUrl() {
  if (urlTimer) return;
  urlTimer = setTimeout(() => {
    urlTimer = 0;
    const fragment = `#view=${core.view()}${mapName ? '&map=' + encodeURIComponent(mapName) : ''}`;
    if (location.hash !== fragment) history.replaceState(null, '', fragment);
  }, 100);
}

function fragmentParams() { return new URLSearchParams(location.hash.replace(/^#/, '')); }

function applyFragmentView() {
  const view = fragmentParams().get('view');
  if (!view) return '';
  return core.setView(view);
}

window.addEventListener('hashchange', () => {
  if (!core.loaded()) return;
  const error = applyFragmentView();
  if (error) showError(error); else show();
  testHook();
});

// ---- levels -------------------------------------------------------------------------------

function newDirectory() {
  const dir = `/levels/${++opened}`;
  M.FS.mkdirTree(dir);
  return dir;
}

// Opens the level in `dir` (the level file named, or level1); on failure the report shows and
// the level shown before stays.
function openDirectory(dir, level, label) {
  const error = core.open(dir, level || '');
  if (error) {
    showError(error);
    return false;
  }
  levelLabel = label;
  showError(applyFragmentView());
  setCaption();
  show();
  testHook();
  return true;
}

// A level served beside the page: its level file, then the files that it names. A file
// missing there stays missing, and loading reports it as the viewer does.
async function fetchLevel(base) {
  if (!base.endsWith('/')) base += '/';
  const dir = newDirectory();
  const fetchInto = async (name) => {
    const response = await fetch(base + name);
    if (response.ok) M.FS.writeFile(`${dir}/${name}`, new Uint8Array(await response.arrayBuffer()));
  };
  await fetchInto('level1.bsp');
  const names = core.levelFiles(`${dir}/level1.bsp`).trim().split('\n');
  await Promise.all(names.map(fetchInto));
  mapName = '';
  return openDirectory(dir, '', base);
}

// A zip's files: stored or deflated entries, read through the central directory.
async function unzip(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = bytes.length - 22;
  while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) --end;
  if (end < 0) throw new Error('not a zip file (no central directory)');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const files = [];
  for (let i = 0; i < count; ++i) {
    if (view.getUint32(at, true) !== 0x02014b50) throw new Error('a damaged zip directory');
    const method = view.getUint16(at + 10, true), size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true);
    const comment = view.getUint16(at + 32, true), local = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extra + comment;
    if (name.endsWith('/')) continue;
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const data = bytes.subarray(start, start + size);
    let content;
    if (method === 0) content = data;
    else if (method === 8) content = new Uint8Array(await new Response(new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'))).arrayBuffer());
    else throw new Error(`${name}: compression method ${method} is not supported`);
    files.push({ name, bytes: content });
  }
  return files;
}

const baseName = (path) => path.split('/').pop();

// Files given by the picker or dropped: a WAD, a zip of a level (or of a WAD), or the files of
// a level directory.
async function openFiles(list) {
  let files = await Promise.all([...list].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
  try {
    const zip = files.find((f) => /\.zip$/i.test(f.name));
    if (zip) files = await unzip(zip.bytes);
  } catch (e) {
    showError(`o2vrax: ${e.message}`);
    return false;
  }
  const wad = files.find((f) => /\.wad$/i.test(f.name));
  if (wad) return openWad(baseName(wad.name), wad.bytes);
  const dir = newDirectory();
  for (const f of files) M.FS.writeFile(`${dir}/${baseName(f.name)}`, f.bytes);
  const levels = files.map((f) => baseName(f.name)).filter((n) => /\.bsp$/i.test(n));
  const level = levels.includes('level1.bsp') || levels.length === 0 ? '' : levels[0];
  mapName = '';
  mapPicker.hidden = true;
  return openDirectory(dir, level, level || 'level1.bsp');
}

// A WAD: its maps in the picker, the one in the URL (or the first) imported at once.
function openWad(name, bytes) {
  const path = `/wads/${++opened}-${name}`;
  M.FS.mkdirTree('/wads');
  M.FS.writeFile(path, bytes);
  const list = core.wadMaps(path);
  if (list.startsWith('!')) {
    showError(list.slice(1));
    return false;
  }
  const maps = list.trim().split('\n');
  const wanted = fragmentParams().get('map');
  const prevWad = wadPath;
  wadPath = path;
  if (!importMap(maps.includes(wanted) ? wanted : maps[0], name)) {
    wadPath = prevWad;
    return false;
  }
  mapPicker.replaceChildren(...maps.map((m) => new Option(m, m, false, m === mapName)));
  mapPicker.hidden = false;
  mapPicker.dataset.wad = name;
  return true;
}

function importMap(map, wadName) {
  // The importer makes the directory itself, as o2vrax-import -o does.
  M.FS.mkdirTree('/levels');
  const dir = `/levels/${++opened}`;
  const error = core.importMap(wadPath, map, dir);
  if (error) {
    showError(error);
    return false;
  }
  const previous = mapName;
  mapName = map;
  if (!openDirectory(dir, '', wadName)) {
    mapName = previous;
    return false;
  }
  return true;
}

mapPicker.addEventListener('change', () => {
  // A new map starts at its own start, not at the view of the last one.
  history.replaceState(null, '', '#');
  importMap(mapPicker.value, mapPicker.dataset.wad);
  canvas.focus();
});

for (const input of [document.getElementById('files'), document.getElementById('directory')]) {
  input.addEventListener('change', async () => {
    if (input.files.length) await openFiles(input.files);
    input.value = '';
    canvas.focus();
  });
}
document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  if (e.dataTransfer.files.length) await openFiles(e.dataTransfer.files);
});

// ---- the mouse loops ----------------------------------------------------------------------

function pointer(e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top), Math.floor(r.width), Math.floor(r.height)];
}

// Each pass shows its frame; the release is seen between passes, so a press shows one at least.
function mousePass() {
  const start = performance.now();
  call('o2_mouse_pass', null, [], []);
  show();
  if (!call('o2_tracking', 'number', [], [])) return;
  setTimeout(mousePass, Math.max(0, start + core.periodMs() - performance.now()));
}

canvas.addEventListener('mousedown', (e) => {
  if (!core.loaded() || call('o2_tracking', 'number', [], [])) return;
  e.preventDefault();
  canvas.focus();
  call('o2_mouse_down', null, ['number', 'number', 'number', 'number', 'number'], [e.button === 0 ? 0 : 1, ...pointer(e)]);
  mousePass();
});
window.addEventListener('mousemove', (e) => {
  if (core.loaded()) call('o2_mouse_move', null, ['number', 'number', 'number', 'number'], pointer(e));
});
window.addEventListener('mouseup', () => { if (core.loaded()) call('o2_mouse_up', null, [], []); });
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('wheel', (e) => {
  if (!showMap) return;
  e.preventDefault();
  core.automapKey(e.deltaY < 0 ? '+' : '-');
  show();
}, { passive: false });

// ---- keys ---------------------------------------------------------------------------------

function walkingAction(e) {
  switch (e.code) {
    case 'ArrowUp': case 'KeyW': return kActions.Forward;
    case 'ArrowDown': case 'KeyS': return kActions.Back;
    case 'ArrowLeft': return e.altKey ? kActions.StrafeLeft : kActions.TurnLeft;
    case 'KeyA': return kActions.TurnLeft;
    case 'ArrowRight': return e.altKey ? kActions.StrafeRight : kActions.TurnRight;
    case 'KeyD': return kActions.TurnRight;
    case 'KeyQ': return kActions.StrafeLeft;
    case 'KeyE': return kActions.StrafeRight;
    default: return -1;
  }
}

const heldCodes = new Map();  // key code -> action

// The held keys' passes run while a key is held and the eye still settles after a step.
let keysRunning = false;
function keysPass() {
  const wait = call('o2_keys_pass', 'number', ['number'], [performance.now()]);
  keysRunning = wait >= 0;
  if (!keysRunning) return;
  show();
  setTimeout(keysPass, wait);
}

// The automap's own keys while it shows: F, M, + and -, and the arrows when it stays put.
function automapKey(e) {
  const keys = { KeyF: 'f', KeyM: 'm', Equal: '+', NumpadAdd: '+', Minus: '-', NumpadSubtract: '-',
                 ArrowLeft: 'l', ArrowRight: 'r', ArrowUp: 'u', ArrowDown: 'd' };
  return keys[e.code] !== undefined && core.automapKey(keys[e.code]);
}

function savePng() {
  const frame = document.createElement('canvas');
  frame.width = kWidth;
  frame.height = kHeight;
  frame.getContext('2d').putImageData(rgbaImage(core.rgba(), kWidth, kHeight), 0, 0);
  const name = `o2vrax-${String(++savedFrames).padStart(4, '0')}.png`;
  frame.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
  caption.textContent = `saved ${name}`;
}

function commandKey(e) {
  if (e.ctrlKey) {
    if (e.code !== 'KeyC') return false;
    navigator.clipboard?.writeText(core.view());
    caption.textContent = `view ${core.view()}`;
    return true;
  }
  switch (e.code) {
    case 'PageUp': call('o2_raise_eye', null, ['number'], [10]); break;
    case 'PageDown': call('o2_raise_eye', null, ['number'], [-10]); break;
    case 'F12': savePng(); return true;
    case 'KeyF': fillMode = !fillMode; layout(); return true;
    case 'KeyG': call('o2_set_walking', null, ['number'], [call('o2_walking', 'number', [], []) ? 0 : 1]); setCaption(); break;
    case 'F3': showReadout = !showReadout; readout.hidden = !showReadout; break;
    case 'Tab': showMap = !showMap; break;
    case 'Escape': call('o2_mouse_up', null, [], []); return true;
    default: return false;
  }
  show();
  return true;
}

document.addEventListener('keydown', (e) => {
  if (!core.loaded() || e.target === mapPicker) return;
  call('o2_set_running', null, ['number'], [e.shiftKey ? 1 : 0]);
  if (e.code === 'Tab' || !(showMap && automapKey(e))) {
    const action = e.ctrlKey ? -1 : walkingAction(e);
    if (action >= 0) {
      if (!e.repeat && !heldCodes.has(e.code)) {
        heldCodes.set(e.code, action);
        if (call('o2_key_down', 'number', ['number', 'number', 'number'], [action, e.shiftKey ? 1 : 0, performance.now()]) &&
            !keysRunning) {
          keysRunning = true;
          setTimeout(keysPass, core.periodMs());
        }
        show();
      }
    } else if (!commandKey(e)) {
      return;
    }
  } else {
    show();
  }
  e.preventDefault();
});
document.addEventListener('keyup', (e) => {
  if (!core.loaded()) return;
  if (e.key === 'Shift') call('o2_set_running', null, ['number'], [0]);
  const action = heldCodes.get(e.code);
  if (action === undefined) return;
  heldCodes.delete(e.code);
  if (![...heldCodes.values()].includes(action)) call('o2_key_up', null, ['number'], [action]);
});
// Releases that go to another window would leave keys held for ever.
window.addEventListener('blur', () => {
  heldCodes.clear();
  if (core.loaded()) call('o2_release_keys', null, [], []);
});

// ---- tests and benchmarks -----------------------------------------------------------------

async function sha256Hex(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// ?test: the view drawn once over a cleared buffer, its 256,000 indices hashed, top row first.
async function testHook() {
  if (!params.has('test')) return;
  core.renderFresh();
  const indices = new Uint8Array(M.HEAPU8.buffer, core.indices(), kWidth * kHeight).slice();
  document.body.dataset.view = core.view();
  document.body.dataset.frameSha256 = await sha256Hex(indices);
  show();
}

// ?bench=N&views=...: the native --bench, run here; its figures into the body's data.
function benchHook() {
  const frames = parseInt(params.get('bench'), 10);
  if (!(frames > 0)) return;
  let file = '';
  if (params.has('views')) {
    file = '/tmp/bench-views.txt';
    M.FS.mkdirTree('/tmp');
    M.FS.writeFile(file, params.get('views'));
  }
  const report = core.bench(frames, file);
  if (report.startsWith('!')) {
    showError(`o2vrax-render: ${report.slice(1)}`);
  } else {
    const figure = (re) => (report.match(re) || [])[1];
    document.body.dataset.benchMedianMs = figure(/ms per frame: median ([\d.]+)/);
    document.body.dataset.benchP90Ms = figure(/ p90 ([\d.]+)/);
    document.body.dataset.benchFillMs = figure(/fill baseline: median ([\d.]+)/);
    document.body.dataset.benchReport = report;
    console.log(report);
  }
  show();
  document.body.dataset.benchDone = '1';
}

// ---- start --------------------------------------------------------------------------------

O2vraxModule().then(async (module) => {
  M = module;
  layout();
  const rate = parseInt(params.get('rate'), 10);
  if (rate >= 0) call('o2_set_pass_rate', null, ['number'], [rate]);
  await fetchLevel(params.get('level') || 'demo/');
  if (!params.has('level')) levelLabel = 'demo', setCaption();
  if (params.has('bench')) benchHook();
  document.body.dataset.ready = '1';
  canvas.focus();
});
