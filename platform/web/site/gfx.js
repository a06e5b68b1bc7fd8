// The drawing side of the web renderer (platform/web/web_renderer.cpp): the visible canvas
// and a stack of offscreen layers, the art rasters it is told to make and drop, rectangles
// and text. The renderer decides what to draw and where; nothing here walks the tree.
'use strict';

function makeCanvas(w, h) {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

function cssColor(rgb, alpha) {
  return `rgba(${(rgb >> 16) & 255},${(rgb >> 8) & 255},${rgb & 255},${alpha})`;
}

// Runs fn in the page's idle time (a timer slice where the browser has no idle callback).
// What a decoded picture holds beyond its pixels: an SVG decoded by the browser keeps a
// document of its own (its tree, styles, layout and paint), measured in chromium at about
// three quarters of a megabyte each whatever its size.
const PICTURE_COST = 768 << 10;
const pictureBytes = ([w, h], share = PICTURE_COST) => Math.ceil(w) * Math.ceil(h) * 4 + share;

// Arts decoded together share one document (a sheet): at most this many, of at most this
// area in design units and this much SVG text (one decode, and the first draws from it,
// stay short tasks on a slow phone: a sheet of a dozen arts and 24 KB took 55-85 ms with the CPU slowed
// 4x), laid out in rows this wide with a gap between them.
const SHEET_ARTS = 12;
const SHEET_AREA = 1.5 * 800 * 480;
const SHEET_TEXT = 24 << 10;
const SHEET_WIDTH = 2048;
const SHEET_GAP = 4;

// The arts of a list, in order, that one sheet takes: the first always, then each that the
// count, the area and the text allow. items are [w, h, length of text]; indices into them.
function takeSheet(items, most = SHEET_ARTS, area = SHEET_AREA, text = SHEET_TEXT) {
  const out = [];
  let sum = 0, chars = 0;
  for (const [k, [w, h, n = 0]] of items.entries()) {
    const a = Math.ceil(w) * Math.ceil(h);
    if (out.length && (out.length >= most || sum + a > area || chars + n > text)) continue;
    out.push(k);
    sum += a;
    chars += n;
  }
  return out;
}

// Places for arts of the given sizes, in rows of at most `width` units (an art wider goes
// alone in its row), SHEET_GAP apart: [[x, y] ...] and the sheet's size. Whole units, so
// each art's origin is the same point of the pixel grid at any scale it is drawn at.
function packSheet(sizes, width = SHEET_WIDTH) {
  const places = [];
  let x = 0, y = 0, row = 0, w = 0;
  for (const [aw, ah] of sizes) {
    const cw = Math.ceil(aw), ch = Math.ceil(ah);
    if (x > 0 && x + cw > width) {
      y += row + SHEET_GAP;
      x = 0;
      row = 0;
    }
    places.push([x, y]);
    w = Math.max(w, x + cw);
    x += cw + SHEET_GAP;
    row = Math.max(row, ch);
  }
  return {places, width: w, height: y + row};
}

// Every id an art declares and every reference to one (url(#..), href and xlink:href="#..")
// prefixed, so two arts in one document keep their own gradients, masks, filters and uses.
function prefixIds(text, prefix) {
  return text
    .replace(/(\s(?:xml:)?id\s*=\s*)(["'])/g, (m, a, q) => `${a}${q}${prefix}`)
    .replace(/url\(\s*(["']|&quot;|&apos;|&#3[49];)?\s*#/g, (m, q) => `url(${q || ''}#${prefix}`)
    .replace(/(\s(?:xlink:)?href\s*=\s*)(["'])\s*#/g, (m, a, q) => `${a}${q}#${prefix}`);
}

const SVG_ROOT = /^\s*(?:<\?xml[^>]*\?>\s*)?(?:<!--[\s\S]*?-->\s*)*<svg\b([^>]*)>([\s\S]*)<\/svg>\s*$/;
const ATTR = /([\w:.-]+)\s*=\s*("[^"]*"|'[^']*')/g;
const NUMBER = /^\s*(\d+(?:\.\d*)?|\.\d+)(?:px)?\s*$/;
// What a sheet leaves alone (each decoded by itself, as the browser reads it): style sheets
// (their selectors may name ids), animation (its timing may name ids), a DOCTYPE (entities)
// and a root without a plain size.
const ALONE = /<style\b|<animate|<set\b|<!DOCTYPE|<!ENTITY/i;

// One SVG document of several arts, each a nested viewport of its design size at its place,
// drawn inside as the art alone would be stretched to that size; null where an art is not
// one a sheet can take. texts, sizes ([w, h] in design units) and prefixes go together.
function joinSheet(texts, sizes, prefixes) {
  const {places, width, height} = packSheet(sizes);
  const ns = new Map([['xmlns', 'http://www.w3.org/2000/svg']]);
  const parts = [];
  for (const [k, text] of texts.entries()) {
    const m = SVG_ROOT.exec(text);
    if (!m || ALONE.test(text)) return null;
    const attrs = new Map();
    for (const [, name, value] of m[1].matchAll(ATTR)) attrs.set(name, value);  // quoted as written
    const unquoted = name => (attrs.get(name) || '""').slice(1, -1);
    const nw = NUMBER.exec(unquoted('width')), nh = NUMBER.exec(unquoted('height'));
    if (!nw || !nh) return null;
    let inner = '';
    for (const [name, value] of attrs) {
      if (name === 'xmlns' || name.startsWith('xmlns:')) {
        const had = ns.get(name);
        if (had !== undefined && had !== unquoted(name)) return null;
        ns.set(name, unquoted(name));
      } else if (name !== 'x' && name !== 'y') {
        inner += ` ${name}=${value}`;
      }
    }
    const [x, y] = places[k];
    const [w, h] = sizes[k];
    parts.push(`<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="0 0 ${nw[1]} ${nh[1]}" ` +
               `preserveAspectRatio="none" overflow="hidden">` +
               prefixIds(`<svg${inner}>${m[2]}</svg>`, prefixes[k]) + '</svg>');
  }
  const decls = [...ns].map(([name, value]) => ` ${name}="${value}"`).join('');
  return {svg: `<svg${decls} width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${parts.join('')}</svg>`,
          places};
}

// Art rasters larger than this many pixels are drawn in bands across frames.
const BAND_PIXELS = 256 * 1024;
// A mask or a filter makes every pixel cost several times over (each is drawn in a layer of
// its own and composited): such art is counted at this many times its pixels.
const LAYERED_COST = 8;
const layered = svg => /<mask\b|<filter\b/.test(svg);
// An art's raster of this many pixels and more keeps only the box its art covers, found on a
// draw at 1 / CROP_STEP of its size.
const CROP_PIXELS = 64 * 1024;
const CROP_STEP = 4;

// An art's picture (its w x h units at its place in its sheet) drawn at the origin, dw x dh.
function drawPicture(ctx, pic, w, h, dw, dh) {
  ctx.drawImage(pic.img, pic.x, pic.y, w, h, 0, 0, dw, dh);
}

// Frees the pixels of an ImageData's array now where the engine can (a transfer to an empty
// buffer detaches the old one and drops its memory).
function release(data) {
  if (data.buffer.transfer) data.buffer.transfer(0);
}

// A canvas dropped gives its pixels back now rather than when the collector takes it.
function free(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

// The browser frees a decoded SVG's document only when its collector runs, and it does not
// count that memory when it judges whether to run: a level's dead documents piled up to
// 60 MB and more between collections. A buffer this large, made and dropped untouched (its
// pages are never written, so they cost no memory), is memory pressure the collector does
// count, and it runs soon after: one nudge each time a sheet's last art goes (a sheet holds
// up to a dozen arts, so a level's few dozen).
const NUDGE_BYTES = 128 << 20;
function nudgeCollector() {
  try {
    new ArrayBuffer(NUDGE_BYTES);
  } catch (e) {
    // No room for even the address range: nothing to nudge with.
  }
}

function idle(fn) {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(fn, {timeout: 1000});
  else setTimeout(() => fn(null), 50);
}

class Gfx {
  constructor(canvas) {
    this.canvas = canvas;
    this.layers = [];
    this.pool = [];          // layers kept for the next push
    this.images = [];        // art index -> its picture {img, x, y} (its place in a decoded sheet), null
                             // when it failed, a promise while decoding
    this.svg = null;         // art index -> its SVG text, for decoding on demand
    this.onReady = null;     // called once art asked for while decoding is ready
    this.artSize = [];       // art index -> [w, h] in design units
    this.group = [];         // art index -> the library folder it comes from
    this.decoded = new Map();  // art index -> bytes, least recently used first
    this.decodedBytes = 0;
    this.decodes = 0;          // pictures decoded so far, for the benchmark
    this.spent = new Set();
    this.finish = null;      // SVG text -> the text decoded (the page adds its fonts)
    this.pumpQueued = false;
    this.scratches = new Map();  // kind -> a canvas drawn into again and again
    this.cost = [];            // art index -> what one of its pixels costs (1, or LAYERED_COST)  // decoded pictures whose raster has been made: the first to go
    this.imageBudget = Infinity;
    this.inUse = new Set();
    this.idleQueued = false;
    this.frameBudget = Infinity;  // ms of rasterising in one render (the game sets one)
    this.queue = [];         // decodes waiting their turn: {art, p, resolve}
    this.active = 0;
    this.inFlight = 4;       // sheets decoding at a time (the game sets one)
    this.rasterMs = 0;
    this.msPerPixel = 0;       // what rasterising has cost lately, for the frame's budget
    this.deferred = false;
    this.rasters = new Map();
    this.partial = new Map();  // 'art:pw:ph' -> a big raster drawn band by band
    this.crops = new Map();    // 'art:pw:ph' -> the box of that raster its art covers
    this.layouts = new Map();
    this.faceMetrics = new Map();  // face -> [ascent, line height] per unit of size
    this.lastShot = null;
  }

  get top() { return this.layers[this.layers.length - 1]; }

  begin(boxes, n) {
    this.rasterMs = 0;
    const ctx = this.canvas.getContext('2d');
    this.layers = [{canvas: this.canvas, ctx}];
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    const b = Module.HEAP32;
    for (let i = 0; i < n; ++i) {
      const x0 = b[(boxes >> 2) + 4 * i], y0 = b[(boxes >> 2) + 4 * i + 1];
      const x1 = b[(boxes >> 2) + 4 * i + 2], y1 = b[(boxes >> 2) + 4 * i + 3];
      ctx.rect(x0, y0, x1 - x0, y1 - y0);
    }
    ctx.clip();
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
  }

  end() {
    this.layers[0].ctx.restore();
    this.layers = [];
  }

  // Layers come from a small pool kept between renders: a canvas a render makes and drops
  // is memory the page holds until the collector runs, and a glowing object is layered on
  // every frame it moves.
  push(w, h) {
    let layer = null;
    for (let i = this.pool.length - 1; i >= 0; --i)
      if (this.pool[i].w >= w && this.pool[i].h >= h &&
          this.pool[i].w * this.pool[i].h <= 2 * w * h) {
        layer = this.pool.splice(i, 1)[0];
        break;
      }
    if (!layer) {
      const canvas = makeCanvas(w, h);
      layer = {canvas, ctx: canvas.getContext('2d', {willReadFrequently: true}), w: canvas.width, h: canvas.height};
    }
    layer.ctx.setTransform(1, 0, 0, 1, 0, 0);
    layer.ctx.clearRect(0, 0, layer.w, layer.h);
    layer.uw = w;
    layer.uh = h;
    this.layers.push(layer);
  }

  pop(x, y, alpha) {
    const layer = this.layers.pop();
    const ctx = this.top.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.drawImage(layer.canvas, 0, 0, layer.uw, layer.uh, x, y, layer.uw, layer.uh);
    ctx.restore();
    this.pool.push(layer);
    // The pool holds a few layers at most, the largest going first.
    let bytes = this.pool.reduce((n, l) => n + l.w * l.h * 4, 0);
    while (this.pool.length && (this.pool.length > 6 || bytes > 16 << 20)) {
      let k = 0;
      for (let i = 1; i < this.pool.length; ++i) if (this.pool[i].w * this.pool[i].h > this.pool[k].w * this.pool[k].h) k = i;
      bytes -= this.pool[k].w * this.pool[k].h * 4;
      free(this.pool.splice(k, 1)[0].canvas);
    }
  }

  // A glowing object's layer is read on every frame it moves: each read's copy of the pixels
  // is freed at once, not left for the collector (which counts it little and may let tens of
  // megabytes of them pile up).
  read(heap, to) {
    const l = this.top;
    const data = l.ctx.getImageData(0, 0, l.uw, l.uh).data;
    heap.set(data, to);
    release(data);
  }

  // Straight from the module's memory: putImageData copies the pixels, so a layer's glow
  // leaves no copy of them behind for the collector on every frame it is drawn.
  write(heap, from) {
    const l = this.top;
    const data = new Uint8ClampedArray(heap.buffer, from, l.uw * l.uh * 4);
    l.ctx.putImageData(new ImageData(data, l.uw, l.uh), 0, 0);
  }

  // Decodes art i once; resolves when it is decoded (or has failed). Decoded images are kept
  // within imageBudget (pictureBytes: their pixels at their own size and their share of their
  // sheet's document), the least recently used going first; one that went is decoded again
  // when it is asked for.
  decode(i) {
    if (this.images[i] !== undefined) {
      this.touch(i);
      return Promise.resolve(this.images[i]);
    }
    // Decoding takes the main thread: a few sheets at a time (one in the game), so frames come
    // between them while a screen's art arrives. It starts once the task asking for it is
    // over: a render asks for all its screen's new art first, and that art is one sheet.
    const entry = {art: i};
    const p = new Promise(resolve => { entry.resolve = resolve; });
    entry.p = p;
    this.images[i] = p;
    this.queue.push(entry);
    if (!this.pumpQueued) {
      this.pumpQueued = true;
      Promise.resolve().then(() => {
        this.pumpQueued = false;
        this.pump();
      });
    }
    return p;
  }

  pump() {
    while (this.active < this.inFlight && this.queue.length) {
      // Art dropped while it waited is not decoded.
      const waiting = [];
      for (const e of this.queue) {
        if (this.images[e.art] === e.p) waiting.push(e);
        else e.resolve(undefined);
      }
      this.queue = [];
      if (!waiting.length) return;
      for (const e of waiting) if (e.text === undefined) e.text = this.svg(e.art);
      const batch = takeSheet(waiting.map(e => [...(this.artSize[e.art] || [0, 0]), e.text.length]));
      const taken = batch.map(k => waiting[k]);
      const rest = new Set(batch);
      this.queue = waiting.filter((e, k) => !rest.has(k)).concat(this.queue);
      ++this.active;
      this.loadSheet(taken).finally(() => {
        --this.active;
        this.pump();
      });
    }
  }

  // One SVG document for several arts: each art's picture is its place in it. The browser
  // keeps a document of its own for every SVG it decodes until its collector runs, so a
  // sheet of n arts leaves one such document where n pictures left n.
  loadSheet(entries) {
    const arts = entries.map(e => e.art);
    const texts = entries.map(e => e.text === undefined ? this.svg(e.art) : e.text);
    for (const [k, i] of arts.entries()) this.cost[i] = layered(texts[k]) ? LAYERED_COST : 1;
    let joined = null;
    if (arts.length > 1) joined = joinSheet(texts, arts.map(i => this.artSize[i] || [0, 0]), arts.map(i => `a${i}-`));
    if (arts.length > 1 && !joined) {
      // An art that is not a plain SVG document: each alone, as the browser takes it.
      return Promise.all(entries.map(e => this.loadSheet([e])));
    }
    const text = this.finish ? this.finish(joined ? joined.svg : texts[0]) : (joined ? joined.svg : texts[0]);
    const places = joined ? joined.places : [[0, 0]];
    const url = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
    ++this.decodes;
    const img = new Image();
    img.src = url;
    const sheet = {img, live: 0};
    return img.decode().then(() => {
      URL.revokeObjectURL(url);
      const live = entries.filter(e => this.images[e.art] === e.p);
      const share = PICTURE_COST / Math.max(1, live.length);
      for (const [k, e] of entries.entries()) {
        if (this.images[e.art] !== e.p) {  // dropped meanwhile
          e.resolve(undefined);
          continue;
        }
        const [x, y] = places[k];
        this.images[e.art] = {img, x, y, sheet};
        ++sheet.live;
        const bytes = pictureBytes(this.artSize[e.art] || [0, 0], share);
        this.decoded.set(e.art, bytes);
        this.decodedBytes += bytes;
      }
      this.trimImages(new Set(arts));
      for (const e of entries) if (this.images[e.art] !== e.p) e.resolve(this.images[e.art]);
    }, () => {
      URL.revokeObjectURL(url);
      // One art the browser cannot read spoils its sheet: the others are decoded again
      // alone, and only that art fails.
      if (entries.length > 1) return Promise.all(entries.map(e => this.loadSheet([e])));
      const [e] = entries;
      if (this.images[e.art] !== e.p) return e.resolve(undefined);
      this.images[e.art] = null;
      if (this.onFail) this.onFail(e.art);
      e.resolve(null);
      return undefined;
    });
  }

  touch(i) {
    const bytes = this.decoded.get(i);
    if (bytes === undefined) return;
    this.decoded.delete(i);
    this.decoded.set(i, bytes);
  }

  // The last art of a sheet forgotten leaves its document to the collector, nudged to run.
  forget(i) {
    const bytes = this.decoded.get(i);
    if (bytes === undefined) return;
    this.decoded.delete(i);
    this.spent.delete(i);
    this.decodedBytes -= bytes;
    const pic = this.images[i];
    this.images[i] = undefined;
    if (pic && pic.sheet && --pic.sheet.live === 0) nudgeCollector();
  }

  // Over budget, the pictures already rasterised go first (a raster is what is drawn; the
  // picture is needed again only for another scale), then the least recently used.
  trimImages(keep) {
    for (const i of [...this.spent]) {
      if (this.decodedBytes <= this.imageBudget) return;
      if (!keep.has(i)) this.forget(i);
    }
    for (const i of [...this.decoded.keys()]) {
      if (this.decodedBytes <= this.imageBudget) return;
      if (!keep.has(i)) this.forget(i);
    }
  }

  // The groups (library folders) the screens in play draw from: a level's art drawn means
  // the other levels' decoded images go, and the idle decoding turns to that level.
  use(art) {
    const g = this.group[art];
    if (g === undefined || this.inUse.has(g)) return;
    if (g.startsWith('level')) {
      for (const other of this.inUse) if (other.startsWith('level')) this.inUse.delete(other);
      for (const i of [...this.decoded.keys()])
        if (this.group[i].startsWith('level') && this.group[i] !== g) this.forget(i);
      for (const map of [this.partial, this.crops])
        for (const key of [...map.keys()]) {
          const other = this.group[Number(key.split(':')[0])];
          if (other.startsWith('level') && other !== g) {
            if (map === this.partial) free(map.get(key).canvas);
            map.delete(key);
          }
        }
    }
    this.inUse.add(g);
    this.idleDecode();
  }

  // One art of the groups in use decoded at a time, in idle time only, and only while the
  // decoded images fit their budget: the screens being entered come first, decoded on
  // demand.
  idleDecode() {
    if (this.idleQueued || !this.svg || !this.idleNext().length) return;
    this.idleQueued = true;
    const run = deadline => {
      if (deadline && deadline.timeRemaining() < 10 && !deadline.didTimeout) {
        idle(run);
        return;
      }
      const next = this.idleNext();
      if (!next.length) {
        this.idleQueued = false;
        return;
      }
      Promise.all(next.map(i => this.decode(i))).then(() => {
        this.idleQueued = false;
        this.idleDecode();
      });
    };
    idle(run);
  }

  // The next arts of the groups in use not decoded yet, as many as one sheet takes and the
  // picture budget has room for (the sheet's document counted once).
  idleNext() {
    const out = [];
    let bytes = this.decodedBytes + PICTURE_COST, area = 0;
    for (let i = 0; i < this.group.length && out.length < SHEET_ARTS; ++i) {
      if (this.images[i] !== undefined || !this.inUse.has(this.group[i])) continue;
      const [w, h] = this.artSize[i] || [0, 0];
      const b = pictureBytes([w, h], 0);
      if (bytes + b > this.imageBudget || (out.length && area + Math.ceil(w) * Math.ceil(h) > SHEET_AREA)) break;
      out.push(i);
      bytes += b;
      area += Math.ceil(w) * Math.ceil(h);
    }
    return out;
  }

  // 1 made, 0 the art cannot be decoded, 2 not decoded yet (asked for; onReady follows).
  makeRaster(id, art, pw, ph, sx, sy) {
    this.use(art);
    const pic = this.images[art];
    if (pic === null) return 0;
    if (!pic || pic instanceof Promise) {
      this.decode(art).then(() => { if (this.onReady) this.onReady(); });
      return 2;
    }
    // A screen full of new art is rasterised over a few frames rather than in one long one:
    // past the frame's budget, or where this art's expected time (by what rasterising has
    // cost per pixel lately) would take the frame past it, an art waits for the next frame
    // as if it were still decoding; a frame always makes one. Art with layers counts its
    // pixels at their cost, and is drawn in bands of fewer rows.
    const [w, h] = this.artSize[art];
    const cost = this.cost[art] || 1;
    // What can be drawn in one go: at most twice the frame's budget at the cost seen lately
    // (a slow phone's 256 K pixels are 30 ms and more).
    const bandPixels = Math.min(BAND_PIXELS, this.msPerPixel > 0 ? 2 * this.frameBudget / this.msPerPixel : Infinity) / cost;
    const expected = this.msPerPixel * cost * Math.min(pw * ph, bandPixels);
    if (this.rasterMs > this.frameBudget ||
        (this.rasterMs > 0 && this.rasterMs + expected > this.frameBudget)) {
      this.later();
      return 2;
    }
    this.touch(art);
    const key = `${art}:${pw}:${ph}`;
    let job = this.partial.get(key);
    // Only the part of the raster the art covers is kept and drawn (a close-up's lock is a
    // full-stage art with a small object in it).
    const [cx, cy, cw, ch] = job ? job.crop : this.cropOf(key, pic, w, h, sx, sy, pw, ph);
    const draw = ctx => {
      ctx.translate(-cx, -cy);
      drawPicture(ctx, pic, w, h, w * sx, h * sy);
    };
    if (!job && (this.frameBudget === Infinity || cw * ch <= bandPixels)) {
      const t0 = performance.now();
      const c = this.scratch('raster', cw, ch);
      draw(c.getContext('2d'));
      this.keep(id, c, art, cx, cy);
      this.measured(performance.now() - t0, cw * ch * cost);
      return 1;
    }
    // A big art (a room's wall is a million pixels and more) is drawn a band of rows at a
    // time, as many bands as the frame's budget has room for: one art alone would take a
    // slow phone's frame several times over.
    if (!job) {
      const c = makeCanvas(cw, ch);
      job = {canvas: c, ctx: c.getContext('2d'), y: 0, rows: Math.max(16, Math.floor(bandPixels / cw)), msPerRow: 0,
             crop: [cx, cy, cw, ch]};
      this.partial.set(key, job);
      // A few at a time: one the screens stopped asking for goes, the oldest first.
      for (const k of this.partial.keys()) {
        if (this.partial.size <= 4) break;
        if (k !== key) {
          free(this.partial.get(k).canvas);
          this.partial.delete(k);
        }
      }
    }
    while (job.y < ch && this.rasterMs <= this.frameBudget) {
      let rows = job.rows;
      // Sized by what the bands so far took (at first by what rasterising costs lately), to
      // what is left of the budget.
      const msPerRow = job.msPerRow || this.msPerPixel * cost * cw;
      if (msPerRow > 0) rows = Math.max(16, Math.floor(Math.max(this.frameBudget - this.rasterMs, this.frameBudget / 2) / msPerRow));
      rows = Math.min(rows, ch - job.y);
      const t0 = performance.now();
      const ctx = job.ctx;
      ctx.save();
      ctx.beginPath();
      ctx.rect(0, job.y, cw, rows);
      ctx.clip();
      draw(ctx);
      ctx.restore();
      // Reading a pixel makes the canvas draw what it was given now, in this band's time.
      ctx.getImageData(0, job.y, 1, 1);
      const ms = performance.now() - t0;
      job.msPerRow = ms / rows;
      job.y += rows;
      this.measured(ms, cw * rows * cost);
    }
    if (job.y < ch) {
      this.later();
      return 2;
    }
    this.partial.delete(key);
    this.keep(id, job.canvas, art, cx, cy);
    return 1;
  }

  // The box of a pw x ph raster its art covers, [x, y, w, h] in its pixels, found on a
  // draw at a quarter of the size (any pixel not fully transparent counts) and grown by two
  // of that draw's pixels all round; the whole raster for a small art, or where the box
  // would save less than a fifth of it.
  cropOf(key, pic, w, h, sx, sy, pw, ph) {
    let crop = this.crops.get(key);
    if (crop) return crop;
    crop = [0, 0, pw, ph];
    if (pw * ph >= CROP_PIXELS) {
      const t0 = performance.now();
      const lw = Math.ceil(pw / CROP_STEP), lh = Math.ceil(ph / CROP_STEP);
      const c = this.scratch('crop', lw, lh);
      const ctx = c.getContext('2d', {willReadFrequently: true});
      drawPicture(ctx, pic, w, h, w * sx / CROP_STEP, h * sy / CROP_STEP);
      const a = ctx.getImageData(0, 0, lw, lh).data;
      let x0 = lw, y0 = lh, x1 = -1, y1 = -1;
      for (let y = 0; y < lh; ++y)
        for (let x = 0, i = y * lw * 4 + 3; x < lw; ++x, i += 4)
          if (a[i]) {
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            y1 = y;
          }
      release(a);
      if (x1 < 0) {
        crop = [0, 0, 1, 1];
      } else {
        const X0 = Math.max(0, (x0 - 2) * CROP_STEP), Y0 = Math.max(0, (y0 - 2) * CROP_STEP);
        const X1 = Math.min(pw, (x1 + 3) * CROP_STEP), Y1 = Math.min(ph, (y1 + 3) * CROP_STEP);
        if ((X1 - X0) * (Y1 - Y0) < 0.8 * pw * ph) crop = [X0, Y0, X1 - X0, Y1 - Y0];
      }
      this.rasterMs += performance.now() - t0;
    }
    // Every scale a resize brings adds its own: a bound, never reached in play.
    if (this.crops.size >= 4096) this.crops.clear();
    this.crops.set(key, crop);
    return crop;
  }

  // A canvas of w x h kept for the next use of the same kind, cleared: a canvas dropped
  // keeps its pixels until the collector runs, which it does by its own heuristics, and a
  // level's rasters come and go by the hundred. Where a raster is kept as the canvas itself
  // (no ImageBitmap), a new one each time.
  scratch(kind, w, h) {
    if (kind === 'raster' && !(typeof OffscreenCanvas !== 'undefined' && OffscreenCanvas.prototype.transferToImageBitmap))
      return makeCanvas(w, h);
    const c = this.scratches.get(kind);
    if (!c) {
      const made = makeCanvas(w, h);
      this.scratches.set(kind, made);
      return made;
    }
    // Setting a side resets the canvas (its pixels and state) even at the same size.
    c.width = w;
    c.height = h;
    return c;
  }

  // The time a raster took, counted against the frame, and what rasterising costs per pixel
  // (the slowest of the last ones weighing most: an art's cost varies with its drawing).
  measured(ms, pixels) {
    this.rasterMs += ms;
    if (pixels > 0) this.msPerPixel = Math.max(ms / pixels, 0.9 * this.msPerPixel);
  }

  // Kept as an ImageBitmap where there is one: one copy of the pixels, drawn without the
  // snapshot a canvas source needs, and freed the moment it is dropped.
  keep(id, canvas, art, x, y) {
    const image = canvas.transferToImageBitmap ? canvas.transferToImageBitmap() : canvas;
    this.rasters.set(id, {image, x, y});
    this.spent.add(art);
  }

  // The bytes the raster `id` holds (its box of the art's raster), for the module's budget.
  rasterBytes(id) {
    const r = this.rasters.get(id);
    return r ? r.image.width * r.image.height * 4 : 0;
  }

  // The art put off by the frame's budget is asked for again on the next animation frame.
  later() {
    if (this.deferred) return;
    this.deferred = true;
    requestAnimationFrame(() => {
      this.deferred = false;
      if (this.onReady) this.onReady();
    });
  }

  dropRaster(id) {
    const r = this.rasters.get(id);
    if (r && r.image.close) r.image.close();
    this.rasters.delete(id);
  }

  art(id, a, b, c, d, tx, ty, snap) {
    const r = this.rasters.get(id);
    if (!r) return;
    const ctx = this.top.ctx;
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.imageSmoothingEnabled = !snap;
    if (!snap) ctx.imageSmoothingQuality = 'medium';
    ctx.drawImage(r.image, r.x, r.y);
  }

  rect(a, b, c, d, tx, ty, w, h, r, rgb, alpha) {
    const ctx = this.top.ctx;
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.beginPath();
    if (r > 0) {
      ctx.arc(w - r, r, r, -Math.PI / 2, 0);
      ctx.arc(w - r, h - r, r, 0, Math.PI / 2);
      ctx.arc(r, h - r, r, Math.PI / 2, Math.PI);
      ctx.arc(r, r, r, Math.PI, 3 * Math.PI / 2);
      ctx.closePath();
    } else {
      ctx.rect(0, 0, w, h);
    }
    ctx.fillStyle = cssColor(rgb, alpha);
    ctx.fill();
  }

  // The face's ascent and line height at the font's size. Browsers round the font box to
  // whole pixels at the size asked for (30 for DejaVu Sans at 26 px, where the face says
  // 30.26), which would let two lines fit a box the desktop's renderer finds too short:
  // measured once per face at a large size and scaled, they agree with it.
  lineMetrics(ctx, font) {
    const m = /^(.*?)([\d.]+)px (.*)$/.exec(font);
    const face = m[1] + m[3];
    let unit = this.faceMetrics.get(face);
    if (!unit) {
      ctx.font = `${m[1]}1000px ${m[3]}`;
      const t = ctx.measureText('Hg');
      unit = [t.fontBoundingBoxAscent / 1000, (t.fontBoundingBoxAscent + t.fontBoundingBoxDescent) / 1000];
      this.faceMetrics.set(face, unit);
    }
    const size = Number(m[2]);
    return [unit[0] * size, unit[1] * size];
  }

  // Lines broken at word boundaries (a word wider than the box at characters), each line
  // aligned in the box; the block centred vertically, from the top when taller than the box.
  layout(ctx, text, font, width) {
    const key = font + '\x1f' + width + '\x1f' + text;
    let l = this.layouts.get(key);
    if (l) return l;
    if (this.layouts.size > 512) this.layouts.clear();
    const [ascent, lineH] = this.lineMetrics(ctx, font);
    ctx.font = font;
    const lines = [];
    let broke = false;
    const width_ = s => ctx.measureText(s).width;
    for (const para of text.split('\n')) {
      const words = para.split(/(\s+)/);
      let line = '';
      for (const part of words) {
        if (part === '') continue;
        const next = line + part;
        if (width_(next.trimEnd()) <= width || line.trim() === '') {
          line = next;
          // A word wider than the box breaks at characters.
          while (width_(line.trimEnd()) > width && line.length > 1) {
            broke = true;
            let cut = line.length - 1;
            while (cut > 1 && width_(line.slice(0, cut)) > width) --cut;
            lines.push(line.slice(0, cut));
            line = line.slice(cut);
          }
        } else {
          lines.push(line.trimEnd());
          line = /^\s+$/.test(part) ? '' : part;
        }
      }
      lines.push(line.trimEnd());
    }
    l = {lines: lines.map(s => [s, width_(s)]), ascent, lineH, broke};
    this.layouts.set(key, l);
    return l;
  }

  // As the cairo renderer does: a text too long for its box (a translation) is set smaller,
  // down to 70 % of its size but never below 12 units, until no word breaks and it fits.
  fitted(ctx, text, family, size, bold, w, h) {
    const floor = Math.min(size, Math.max(12, size * 0.7));
    for (let s = size; ; s = Math.max(floor, s * 0.92)) {
      const font = `${bold ? 'bold ' : ''}${s}px "${family}"`;
      const l = this.layout(ctx, text, font, w);
      if (s <= floor || (!l.broke && (l.lines.length === 1 || l.lines.length * l.lineH <= h + 0.01)))
        return [font, l];
    }
  }

  text(a, b, c, d, tx, ty, text, family, size, bold, align, w, h, rgb) {
    const ctx = this.top.ctx;
    ctx.setTransform(a, b, c, d, tx, ty);
    const [font, l] = this.fitted(ctx, text, family, size, bold, w, h);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, w, h);
    ctx.clip();
    ctx.font = font;
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = cssColor(rgb, 1);
    const total = l.lines.length * l.lineH;
    let y = (total <= h ? (h - total) / 2 : 0) + l.ascent;
    for (const [s, sw] of l.lines) {
      const x = align === 1 ? (w - sw) / 2 : align === 2 ? w - sw : 0;
      ctx.fillText(s, x, y);
      y += l.lineH;
    }
    ctx.restore();
  }

  snapshot() {
    if (!this.canvas.toDataURL) return false;
    this.lastShot = this.canvas.toDataURL('image/png');
    return true;
  }
}
