// The page around the game: loads the module and the art, owns the loop (animation frames
// while anything moves, nothing while idle), turns pointer, key, history, visibility and
// network events into the game's input, and serves the game's services (localStorage, Web
// Audio, wake lock, new tabs, the test ads). With ?driver it runs the driver protocol on the
// virtual clock for tools/web-headless instead.
'use strict';

const params = new URLSearchParams(location.search);
const driverMode = params.has('driver');
const benchMode = params.has('bench');
// ?clock=manual: time moves only when window.quorvelAdvance says (the browser tests).
const manualClock = params.get('clock') === 'manual';
const STAGE_W = 800, STAGE_H = 480;

const $ = id => document.getElementById(id);
const canvas = $('stage');
const gfx = new Gfx(canvas);

function notice(text, ms = 4000) {
  const n = $('notice');
  n.textContent = text;
  n.hidden = false;
  clearTimeout(notice.timer);
  notice.timer = setTimeout(() => { n.hidden = true; }, ms);
}

// --- the page's own texts and the language switch: the game's catalogues decide both

// The player's choice, kept by the device; not one of the game's stores.
const LANGUAGE_KEY = 'quorvel.language';
let texts = {};  // id -> text in the game's language, once the game has started

// The catalogue's text `id` with its {name} markers filled; `english` until the game runs.
function say(id, english, values = {}) {
  const t = texts[id] || english;
  return t.replace(/\{(\w+)\}/g, (m, name) => (name in values ? values[name] : m));
}

// The languages the game should speak, best first: the one the player chose here, then the
// browser's.
function wantedLanguages() {
  const out = [];
  try {
    const chosen = localStorage.getItem(LANGUAGE_KEY);
    if (chosen) out.push(chosen);
  } catch (e) { /* storage refused: the browser's languages */ }
  out.push(...(navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || 'en']));
  return out.join('\n');
}

const language = {
  list: [],
  current: 'en',
  // Reads the game's texts in its language and labels the page with them.
  update() {
    const t = JSON.parse(UTF8ToString(Module._qv_texts()));
    texts = t.texts;
    this.list = t.languages;
    this.current = t.language;
    document.documentElement.lang = this.current === 'qps' ? 'en' : this.current;
    $('turn').querySelector('p').textContent = say('page.turn', 'Turn your phone to play');
    $('ended').querySelector('p').textContent = say('page.ended', 'Thanks for playing.');
    $('again').textContent = say('page.again', 'Play again');
    const sw = $('language');
    const next = this.following();
    sw.textContent = next ? next[1] : '';
    sw.title = say('page.language', 'Language');
    sw.setAttribute('aria-label', sw.title + ': ' + (next ? next[1] : ''));
  },
  // The language the switch offers: the next one after the current.
  following() {
    if (this.list.length < 2) return null;
    const i = this.list.findIndex(([tag]) => tag === this.current);
    return this.list[(i + 1) % this.list.length];
  },
  choose() {
    const next = this.following();
    if (!next) return;
    Module.ccall('qv_set_language', 'string', ['string'], [next[0]]);
    try { localStorage.setItem(LANGUAGE_KEY, next[0]); } catch (e) { /* kept for this visit */ }
    this.update();
    loop.kick();
  },
  // The switch shows on the play page alone, with no dialog over it.
  label: null,
  follow() {
    const l = UTF8ToString(Module._qv_main_label());
    if (l === this.label) return;
    this.label = l;
    $('language').hidden = l !== 'a2' || this.list.length < 2;
  },
};

// --- sound: Web Audio, unlocked by the first touch or key

const audio = {
  ctx: null,
  buffers: new Map(),  // file -> AudioBuffer
  playing: new Set(),
  waiting: new Map(),  // file -> loops: asked for while decoding
  held: false,  // the page is hidden or covered: the context stays suspended
  muted: false,  // an ad break shows: the context stays suspended
  init() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || driverMode) return;
    this.ctx = new AC();
    // WebKit suspends a context by itself ("interrupted": a call, the lock screen) and does
    // not resume it: it is resumed as soon as the page may sound again.
    this.ctx.addEventListener('statechange', () => {
      if (this.ctx.state === 'interrupted' && !this.held) this.resume();
    });
  },
  resume() {
    if (this.muted) return;
    if (this.ctx && this.ctx.state !== 'running' && this.ctx.state !== 'closed')
      this.ctx.resume().catch(() => {});
  },
  unlock() {
    if (!this.held) this.resume();
  },
  hold(on) {
    this.held = on;
    if (!this.ctx) return;
    if (on) this.ctx.suspend().catch(() => {});
    else this.resume();
  },
  mute(on) {
    this.muted = on;
    if (!this.ctx) return;
    if (on) this.ctx.suspend().catch(() => {});
    else if (!this.held) this.resume();
  },
  // Safari before 17 decodes no Ogg Vorbis: the site has each Ogg sound as MP3 too, under
  // alt/ (tools/web_site.py), fetched only by a browser that needs it.
  async bytes(f) {
    const probe = document.createElement('audio');
    if (/\.ogg$/i.test(f) && probe.canPlayType && !probe.canPlayType('audio/ogg; codecs="vorbis"')) {
      const r = await fetch('alt' + f.replace(/\.ogg$/i, '.mp3'));
      if (r.ok) return r.arrayBuffer();
    }
    return Module.FS.readFile(f).buffer.slice(0);
  },
  // A context decodes at its own rate (48 kHz and more): the minute of music recorded at
  // 16 kHz would take three times the memory it needs, all session long. Decoded at the
  // file's own rate (from its header), the buffer plays the same, resampled as it plays.
  async decodeBytes(bytes) {
    const rate = sourceRate(new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 64)));
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (rate && Offline && rate !== this.ctx.sampleRate) {
      try {
        return await new Offline(1, 1, rate).decodeAudioData(bytes.slice(0));
      } catch (e) { /* a rate this browser refuses offline: the context's own */ }
    }
    return this.ctx.decodeAudioData(bytes);
  },
  async decode(files) {
    if (!this.ctx) return;
    await Promise.all(files.map(async f => {
      try {
        this.buffers.set(f, await this.decodeBytes(await this.bytes(f)));
        if (this.waiting.has(f)) {
          const loops = this.waiting.get(f);
          this.waiting.delete(f);
          this.play(f, loops);
        }
      } catch (e) {
        page.trace(`cannot load sound from ${f}: ${e && e.message || e}`);
      }
    }));
  },
  play(file, loops) {
    const buf = this.buffers.get(file);
    if (!this.ctx) return;
    if (!buf) {
      this.waiting.set(file, loops);
      return;
    }
    const src = this.ctx.createBufferSource();
    src.buffer = buf;
    src.connect(this.ctx.destination);
    // loops N > 0: N times in a row.
    if (loops > 1) src.loop = true;
    src.onended = () => this.playing.delete(src);
    this.playing.add(src);
    src.start();
    if (loops > 1 && loops < 100000) src.stop(this.ctx.currentTime + loops * buf.duration);
  },
  stopAll() {
    this.waiting.clear();
    for (const s of this.playing) {
      try { s.stop(); } catch (e) { /* already ended */ }
    }
    this.playing.clear();
  },
};

// The sample rate a sound file's header gives (RIFF WAVE or Ogg Vorbis), 0 when unknown.
function sourceRate(b) {
  const tag = (at, text) => [...text].every((c, i) => b[at + i] === c.charCodeAt(0));
  const u32 = at => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
  if (b.length >= 28 && tag(0, 'RIFF') && tag(8, 'WAVE') && tag(12, 'fmt ')) return u32(24);
  // The first page's packet: 0x01 'vorbis', version (4), channels (1), rate (4).
  if (b.length >= 27 && tag(0, 'OggS')) {
    const at = 27 + b[26];
    if (at + 16 <= b.length && b[at] === 1 && tag(at + 1, 'vorbis')) return u32(at + 12);
  }
  return 0;
}

// --- the services the module calls (platform/web/web_services.cpp)

let wakeWanted = false, wakeLock = null;
async function requestWake() {
  if (!wakeWanted || wakeLock || !navigator.wakeLock || document.hidden) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => { wakeLock = null; });
  } catch (e) { /* not granted: the screen may dim */ }
}

const page = {
  traces: [],
  trace(text) {
    this.traces.push(text);
    console.log('trace ' + text);
  },
  storeGet(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  },
  storeSet(key, value) {
    try {
      localStorage.setItem(key, value);
      return 1;
    } catch (e) {
      const full = e && (e.name === 'QuotaExceededError' || e.code === 22);
      notice(full ? say('page.storage_full',
                        'The browser\u2019s storage is full: your progress is not saved.')
                  : say('page.storage_refused',
                        'The browser does not let the game save your progress.'));
      return full ? 0 : -1;
    }
  },
  // A damaged save kept aside under another key as it is, with no notice of its own (the
  // game tells the player): 1 kept, 0 the storage is full, -1 refused, -2 nothing there.
  storeCopy(from, to) {
    try {
      const v = localStorage.getItem(from);
      if (v === null) return -2;
      localStorage.setItem(to, v);
      return 1;
    } catch (e) {
      return e && (e.name === 'QuotaExceededError' || e.code === 22) ? 0 : -1;
    }
  },
  storeRemove(key) {
    try { localStorage.removeItem(key); } catch (e) { /* nothing stored */ }
  },
  soundPlay(file, loops) { audio.play(file, loops); },
  soundStop() { audio.stopAll(); },
  openUrl(url) {
    if (/^https?:\/\//i.test(url)) window.open(url, '_blank', 'noopener,noreferrer');
  },
  keepAwake(on) {
    wakeWanted = on;
    if (on) requestWake();
    else if (wakeLock) wakeLock.release().catch(() => {});
  },
  quit() {
    loop.stopped = true;
    audio.stopAll();
    $('ended').hidden = false;
  },
  adShown(kind) {
    if (kind !== 'interstitial' && kind !== 'rewarded') return;
    const card = $('adcard');
    card.querySelector('b').textContent =
        'TEST AD \u2014 ' + (kind === 'rewarded' ? 'rewarded video' : 'interstitial');
    card.hidden = false;
    // On the page's clock, so the manual clock of the tests closes it as time moves.
    page.cardUntil = loop.now() + 1500;
    clearTimeout(page.cardTimer);
    if (!manualClock) page.cardTimer = setTimeout(() => page.updateCard(), 1500);
  },
  cardUntil: 0,
  updateCard() {
    if (page.cardUntil && loop.now() >= page.cardUntil) {
      page.cardUntil = 0;
      $('adcard').hidden = true;
    }
  },
  banner(on) { $('banner').hidden = !on; },
};

// --- loading: the module, its preloaded assets, the fonts and every art decoded once

let fontStyle = '';  // @font-face rules with the fonts inline, for art with text

async function loadFonts() {
  const faces = [['normal', 'fonts/DejaVuSans.woff2'], ['bold', 'fonts/DejaVuSans-Bold.woff2']];
  const rules = [];
  for (const [weight, url] of faces) {
    try {
      const bytes = await (await fetch(url)).arrayBuffer();
      const face = new FontFace('DejaVu Sans', bytes, {weight});
      document.fonts.add(await face.load());
      let bin = '';
      const u8 = new Uint8Array(bytes);
      for (let i = 0; i < u8.length; i += 0x8000) bin += String.fromCharCode(...u8.subarray(i, i + 0x8000));
      rules.push(`@font-face{font-family:"DejaVu Sans";font-weight:${weight};src:url(data:font/woff2;base64,${btoa(bin)}) format("woff2")}`);
    } catch (e) {
      console.warn('font not loaded: ' + url, e);
    }
  }
  // An SVG drawn as an image sees no page fonts: its own copy goes inside it.
  fontStyle = rules.length ? `<style>${rules.join('')}</style>` : '';
}

function withFonts(svg) {
  if (!fontStyle || svg.indexOf('<text') < 0) return svg;
  const open = svg.indexOf('<svg');
  const end = open < 0 ? -1 : svg.indexOf('>', open);
  return end < 0 ? svg : svg.slice(0, end + 1) + fontStyle + svg.slice(end + 1);
}

// The art is decoded by the browser from its SVG: all of it up front for the driver and the
// benchmark (what they draw must be complete); for the game, on demand for the screen being
// entered and the rest of what is in play one at a time in idle time (gfx.js). The raster is
// what is drawn: a picture whose raster is made is the first to go, so the budget holds the
// few pictures decoded ahead (each keeps a document of its own, see gfx.js).
const IMAGE_BUDGET = 6 << 20;

function prepareArts() {
  const n = Module._qv_art_count();
  for (let i = 0; i < n; ++i) {
    gfx.artSize[i] = [Module._qv_art_width(i), Module._qv_art_height(i)];
    gfx.group[i] = UTF8ToString(Module._qv_art_group(i));
  }
  gfx.svg = i => UTF8ToString(Module._qv_art_svg(i));
  gfx.finish = withFonts;
  gfx.onFail = i => Module.ccall('qv_art_failed', null, ['number', 'string'],
                                 [i, 'the browser could not decode it']);
  return n;
}

async function loadArts(progress) {
  const n = prepareArts();
  let done = 0;
  await Promise.all(Array.from({length: n}, (_, i) => gfx.decode(i).then(() => progress(++done / n))));
}

function UTF8ToString(p) { return Module.UTF8ToString(p); }

// Resolves once no art the renderer asked for is still decoding or put off to a later frame
// (and what it held back has been drawn).
async function waitForArt() {
  for (;;) {
    const pending = gfx.images.filter(x => x instanceof Promise);
    if (!pending.length && !gfx.deferred) return;
    await Promise.all(pending);
    await new Promise(r => setTimeout(r, 0));
    if (gfx.deferred) await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
  }
}

function loadLibrary(demo) {
  const err = Module.ccall('qv_load', 'string', ['string'], [demo ? '/assets/demo' : '/assets/game']);
  if (err) throw new Error(err);
}

// --- the stage box: the 800 x 480 stage letterboxed in the window at devicePixelRatio (two at most)

// The safe area of a notched screen (#safe's padding is env(safe-area-inset-*)): the stage,
// and with it the banner band at its bottom, stays clear of the notch and the home
// indicator.
function safeInsets() {
  const el = $('safe');
  if (!el) return {l: 0, t: 0, r: 0, b: 0};
  const cs = getComputedStyle(el);
  const px = v => parseFloat(v) || 0;
  return {l: px(cs.paddingLeft), t: px(cs.paddingTop), r: px(cs.paddingRight), b: px(cs.paddingBottom)};
}

// The stage is drawn at two device pixels per CSS pixel at most. A phone's third (DPR 3)
// would be 2.25 times the pixels to rasterise and keep for every screen (a full-stage
// raster 9 MB instead of 4) for a sharpness the eye barely sees at arm's length; the
// browser scales the canvas up the rest of the way.
const MAX_PIXEL_RATIO = 2;

function layout() {
  const inset = safeInsets();
  const vw = Math.max(1, window.innerWidth - inset.l - inset.r);
  const vh = Math.max(1, window.innerHeight - inset.t - inset.b);
  const scale = Math.min(vw / STAGE_W, vh / STAGE_H);
  const w = Math.max(1, Math.floor(STAGE_W * scale)), h = Math.max(1, Math.floor(STAGE_H * scale));
  const box = $('box');
  box.style.width = w + 'px';
  box.style.height = h + 'px';
  box.style.left = Math.floor(inset.l + (vw - w) / 2) + 'px';
  box.style.top = Math.floor(inset.t + (vh - h) / 2) + 'px';
  const dpr = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
  const pw = Math.round(w * dpr), ph = Math.round(h * dpr);
  if (canvas.width !== pw || canvas.height !== ph) {
    canvas.width = pw;
    canvas.height = ph;
    return true;
  }
  return false;
}

function stagePoint(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) / r.width * STAGE_W, (e.clientY - r.top) / r.height * STAGE_H];
}

// --- the loop: the page's clock stands still while the page is hidden

const loop = {
  base: performance.now(),
  pausedAt: null,
  raf: 0,
  timer: 0,
  stopped: false,
  manual: 0,
  now() {
    if (manualClock) return this.manual;
    return (this.pausedAt !== null ? this.pausedAt : performance.now()) - this.base;
  },
  kick() {
    if (manualClock) return;
    if (this.raf || this.stopped || this.pausedAt !== null) return;
    this.raf = requestAnimationFrame(() => this.frame());
  },
  frame() {
    this.raf = 0;
    clearTimeout(this.timer);
    this.timer = 0;
    if (this.stopped || this.pausedAt !== null) return;
    const due = Module._qv_step(this.now());
    language.follow();
    if (due < 0 || this.stopped) return;  // idle: input wakes it
    const wait = due - this.now();
    if (wait <= 20) this.kick();
    else this.timer = setTimeout(() => this.kick(), wait - 12);
  },
  advance(ms) {
    // The clock stands still while the page is hidden, as the real one does.
    if (this.pausedAt !== null) return;
    // Display-frame sized steps, so what is drawn follows as it would in real time.
    const end = this.manual + ms;
    // An ad break that starts on the way holds the clock where it is.
    while (this.manual < end && !this.stopped && this.pausedAt === null) {
      this.manual = Math.min(end, this.manual + 40);
      Module._qv_step(this.manual);
      page.updateCard();
      language.follow();
    }
    if (this.pausedAt === null) this.manual = end;
  },
  // An ad break of the web network holds the game's clock until it ends, without sending
  // the app to the background: the shell's flow is the same as with no ad.
  adHeld: false,
  adPaused: false,  // the clock stands still for the break alone
  adHold(on) {
    this.adHeld = on;
    if (on) {
      if (this.pausedAt === null) {
        this.pausedAt = performance.now();
        this.adPaused = true;
      }
      return;
    }
    if (!this.adPaused) return;  // hidden meanwhile: the page's return resumes it
    this.adPaused = false;
    this.base += performance.now() - this.pausedAt;
    this.pausedAt = null;
    this.kick();
  },
  // The game is held while the page is hidden or covered by "Turn your phone".
  holds: new Set(),
  hold(reason, on) {
    if (on) this.holds.add(reason);
    else this.holds.delete(reason);
    if (this.holds.size) this.hide();
    else this.show();
  },
  hide() {
    audio.hold(true);
    if (this.adPaused) {
      // Hidden during an ad break: from now on the page's hold owns the stopped clock.
      this.adPaused = false;
      Module._qv_active(0);
      Module._qv_step(this.now());
      return;
    }
    if (this.pausedAt !== null) return;
    Module._qv_step(this.now());
    Module._qv_active(0);  // the level is saved and its countdown held
    Module._qv_step(this.now());
    this.pausedAt = performance.now();
  },
  show() {
    if (this.holds.size) return;
    audio.hold(false);
    if (this.pausedAt === null) return;
    if (this.adHeld) {
      // Back while the break still shows: active again, the clock held until it ends.
      this.adPaused = true;
      Module._qv_active(1);
      return;
    }
    this.base += performance.now() - this.pausedAt;
    this.pausedAt = null;
    Module._qv_active(1);
    requestWake();
    this.kick();
  },
};

// Fullscreen is asked for on a tap until the browser grants it once; a refusal (no gesture
// it counts, a prompt dismissed) is asked again on the next tap, up to FULLSCREEN_ASKS times.
// An iPhone has no Fullscreen API at all: the game fills the screen from the home screen.
const FULLSCREEN_ASKS = 3;
const fullscreen = {asked: 0, granted: false, pending: false};

function askFullscreen() {
  const el = document.documentElement;
  if (fullscreen.granted || fullscreen.pending || fullscreen.asked >= FULLSCREEN_ASKS) return;
  if (!el.requestFullscreen || document.fullscreenElement) return;
  ++fullscreen.asked;
  fullscreen.pending = true;
  // Asked inside the gesture's own handler: WebKit counts no gesture after it.
  let asked;
  try {
    asked = el.requestFullscreen({navigationUI: 'hide'});
  } catch (e) {
    asked = Promise.reject(e);
  }
  Promise.resolve(asked).then(() => {
    fullscreen.granted = true;
    if (screen.orientation && screen.orientation.lock)
      return screen.orientation.lock('landscape').catch(() => {});
  }).catch(() => { /* refused this time */ }).finally(() => { fullscreen.pending = false; });
}

function firstGesture() {
  audio.unlock();
  requestWake();
  askFullscreen();
}

function wireInput() {
  let pointer = null;
  // WebKit unlocks audio only inside a touchend (or pointerup) handler.
  window.addEventListener('touchend', () => audio.unlock(), {passive: true});
  canvas.addEventListener('pointerdown', e => {
    firstGesture();
    if (pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    pointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointer */ }
    const [x, y] = stagePoint(e);
    Module._qv_pointer(1, x, y);
    loop.kick();
    e.preventDefault();
  });
  const up = (e, cancel) => {
    if (!cancel) audio.unlock();
    if (e.pointerId !== pointer) return;
    pointer = null;
    // A cancelled touch (a system gesture took it) clicks nothing.
    const [x, y] = cancel ? [-1, -1] : stagePoint(e);
    Module._qv_pointer(0, x, y);
    loop.kick();
  };
  canvas.addEventListener('pointerup', e => up(e, false));
  canvas.addEventListener('pointercancel', e => up(e, true));
  canvas.addEventListener('pointermove', e => {
    if (e.pointerType !== 'mouse') return;
    const [x, y] = stagePoint(e);
    canvas.style.cursor = Module._qv_hand(x, y) ? 'pointer' : 'default';
  });
  canvas.addEventListener('contextmenu', e => e.preventDefault());
  window.addEventListener('keydown', e => {
    firstGesture();
    const k = e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack' ? 0
            : e.key === 'ContextMenu' ? 1 : e.key === 'F3' ? 2 : -1;
    if (k < 0 || e.repeat) return;
    e.preventDefault();
    Module._qv_key(k);
    loop.kick();
  });
  // The phone's back gesture: one history entry of our own, put back after every back.
  history.pushState({quorvel: true}, '');
  window.addEventListener('popstate', () => {
    if (loop.stopped) return;
    Module._qv_key(0);
    if (!loop.stopped) history.pushState({quorvel: true}, '');
    loop.kick();
  });
  document.addEventListener('visibilitychange', () => loop.hold('hidden', document.hidden));
  window.addEventListener('pagehide', () => loop.hold('hidden', true));
  window.addEventListener('pageshow', e => { if (e.persisted || !document.hidden) loop.hold('hidden', false); });
  // Behind the portrait cover the game stands still, as in the background.
  const portrait = window.matchMedia('(orientation: portrait)');
  const cover = () => loop.hold('portrait', portrait.matches);
  if (portrait.addEventListener) portrait.addEventListener('change', cover);
  else portrait.addListener(cover);
  cover();
  const net = () => { Module._qv_network_changed(); loop.kick(); };
  window.addEventListener('online', net);
  window.addEventListener('offline', net);
  window.addEventListener('resize', () => {
    if (layout()) Module._qv_resize(canvas.width, canvas.height);
    loop.kick();
  });
  $('adcard').addEventListener('pointerdown', e => {
    page.cardUntil = 0;
    $('adcard').hidden = true;
    e.preventDefault();
  });
  $('banner').addEventListener('pointerdown', e => e.preventDefault());
  $('again').addEventListener('click', () => location.reload());
  $('language').addEventListener('click', () => language.choose());
}

// The site's settings file (settings.toml beside the page: the ad network's publisher id,
// units and test switch; see docs/web.md), put where the module reads it; '' when the site
// has none.
async function siteSettings() {
  let text;
  try {
    const r = await fetch('settings.toml', {cache: 'no-cache'});
    if (!r.ok) return '';
    text = await r.text();
  } catch (e) {
    return '';
  }
  Module.FS.writeFile('/site-settings.toml', text);
  return '/site-settings.toml';
}

// Milliseconds since navigation at each step of the start, for the figures of the start-up.
const startTimes = {};
const mark = name => { startTimes[name] = Math.round(performance.now()); };

async function startGame() {
  const bar = $('bar');
  mark('module');
  loadLibrary(params.has('demo'));
  mark('library');
  await loadFonts();
  mark('fonts');
  prepareArts();
  gfx.imageBudget = IMAGE_BUDGET;
  // Rasterising at most this long in one frame (then the rest on the next ones), so a frame
  // stays short on a slow phone; the manual clock of the tests draws everything at once.
  if (!manualClock) gfx.frameBudget = 4;
  gfx.inFlight = 1;
  // Art asked for while decoding: everything is drawn again once it is there.
  let readyQueued = false;
  gfx.onReady = () => {
    if (readyQueued) return;
    readyQueued = true;
    Promise.resolve().then(() => {
      readyQueued = false;
      Module._qv_art_ready();
      if (manualClock) Module._qv_step(loop.now());
      loop.kick();
    });
  };
  // Not waited for: a sound asked for while decoding starts once it is there.
  audio.decode(Object.values(JSON.parse(UTF8ToString(Module._qv_sound_files()))));
  bar.style.width = '100%';
  layout();
  const settingsFile = await siteSettings();
  mark('settings');
  webAds.stage = () => canvas.getBoundingClientRect();
  webAds.hold = on => {
    audio.mute(on);
    loop.adHold(on);
  };
  if (window.ResizeObserver) new ResizeObserver(() => webAds.place()).observe(canvas);
  Module.ccall('qv_device_languages', null, ['string'], [wantedLanguages()]);
  const err = Module.ccall('qv_game_start', 'string', ['number', 'number', 'string', 'number'],
                           [canvas.width, canvas.height, settingsFile, params.has('demo') ? 1 : 0]);
  if (err) throw new Error(err);
  language.update();
  wireInput();
  loop.base = performance.now() - Module._qv_now();
  loop.manual = Module._qv_now();
  window.quorvelTest = {
    advance: ms => loop.advance(ms),
    object: p => JSON.parse(Module.ccall('qv_object', 'string', ['string'], [p])),
    state: () => JSON.parse(UTF8ToString(Module._qv_state())),
    // Off the banner while it shows (the test one or the network's), as a finger has to be.
    tapPoint: p => JSON.parse(Module.ccall('qv_tap_point', 'string',
        ['string', 'number', 'number', 'number', 'number'],
        [p, ...(!$('banner').hidden ? [240, 430, 320, 50] : webAds.stageRect() || [0, 0, 0, 0])])),
    // An ad break of the web network: the sound muted and the clock held while it shows.
    adBreak: () => ({muted: audio.muted, held: loop.adHeld}),
    traces: () => page.traces.slice(),
    notice: () => UTF8ToString(Module._qv_notice()),
    stage: () => { const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; },
    startTimes: () => startTimes,
    // Resolves once no art asked for is still decoding (and what it held back is drawn).
    artSettled: async () => {
      await waitForArt();
      Module._qv_art_ready();
      Module._qv_step(loop.now());
    },
    decoded: () => ({images: gfx.decoded.size, bytes: gfx.decodedBytes, rasters: gfx.rasters.size,
                     decodes: gfx.decodes, rasterBytes: [...gfx.rasters.keys()].reduce((n, id) => n + gfx.rasterBytes(id), 0)}),
    audio: () => (audio.ctx ? audio.ctx.state : null),
    audioContext: () => audio.ctx,
    fullscreen: () => ({...fullscreen}),
    storageKept: () => page.storageKept,
    held: () => [...loop.holds],
    sounds: () => [...audio.buffers.keys()],
    soundRates: () => ({context: audio.ctx ? audio.ctx.sampleRate : 0,
                        buffers: Object.fromEntries([...audio.buffers].map(([f, b]) => [f, [b.sampleRate, b.duration]]))}),
  };
  // The first frame counts once the art it asks for is decoded and drawn; the splash stays
  // until then.
  Module._qv_step(loop.now());
  await waitForArt();
  Module._qv_step(loop.now());
  $('splash').hidden = true;
  window.quorvelFirstFrame = performance.now();
  mark('first frame');
  loop.kick();
  gfx.idleDecode();
  keepStorage();
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('no offline copy', e));
}

// Script-writable storage may be evicted (WebKit: after seven days without a visit, unless
// the game is on the home screen): asked to be kept where the browser allows; refused, and
// not started from the home screen, the player is told once how to keep their progress.
const standalone = () => (window.matchMedia && matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) ||
                         navigator.standalone === true;
async function keepStorage() {
  let kept = false;
  try {
    if (navigator.storage && navigator.storage.persist)
      kept = (await navigator.storage.persisted()) || (await navigator.storage.persist());
  } catch (e) { /* not offered */ }
  page.storageKept = kept;
  if (kept || standalone() || manualClock) return;
  if (page.storeGet('quorvel/told-home-screen')) return;
  page.storeSet('quorvel/told-home-screen', '1');
  notice(say('page.keep_progress', 'To keep your progress, add the game to your home screen.'), 8000);
}

// --- the driver protocol (tools/web-headless): virtual time, the stage at design size

function driverApi() {
  canvas.width = STAGE_W;
  canvas.height = STAGE_H;
  const call = (fn, types, args) => JSON.parse(Module.ccall(fn, 'string', types, args));
  window.quorvelDriver = {
    // opts: {ads, network, settings (TOML text or ''), demo}
    async start(opts) {
      loadLibrary(!!opts.demo);
      await loadFonts();
      await loadArts(() => {});
      let settingsFile = '';
      if (opts.settings) {
        settingsFile = '/settings.toml';
        Module.FS.writeFile(settingsFile, opts.settings);
      }
      Module.ccall('qv_device_languages', null, ['string'], [wantedLanguages()]);
      return call('qv_driver_start', ['string', 'string', 'string', 'number'],
                  [opts.ads || 'fill', opts.network || 'up', settingsFile, opts.demo ? 1 : 0]);
    },
    command(line) {
      gfx.lastShot = null;
      const r = call('qv_driver_command', ['string'], [line]);
      if (gfx.lastShot) r.png = gfx.lastShot.slice(gfx.lastShot.indexOf(',') + 1);
      return r;
    },
  };
  $('splash').hidden = true;
  window.quorvelReady = true;
}

var Module = {
  gfx,
  webAds,
  page,
  noInitialRun: false,
  print: t => console.log(t),
  printErr: t => console.warn(t),
  postRun: [() => {
    if (driverMode) return driverApi();
    audio.init();
    const run = benchMode ? window.quorvelBench : startGame;
    run().catch(e => {
      $('failed').textContent = say('page.failed', 'The game could not start: {why}',
                                    {why: String(e && e.message || e)});
      $('failed').hidden = false;
      console.error(e);
    });
  }],
};
window.Module = Module;
