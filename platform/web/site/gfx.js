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

class Gfx {
  constructor(canvas) {
    this.canvas = canvas;
    this.layers = [];
    this.images = [];        // art index -> decoded <img>, null when it failed, a promise while decoding
    this.svg = null;         // art index -> its SVG text, for decoding on demand
    this.onReady = null;     // called once art asked for while decoding is ready
    this.artSize = [];       // art index -> [w, h] in design units
    this.rasters = new Map();
    this.layouts = new Map();
    this.lastShot = null;
  }

  get top() { return this.layers[this.layers.length - 1]; }

  begin(boxes, n) {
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

  push(w, h) {
    const canvas = makeCanvas(w, h);
    this.layers.push({canvas, ctx: canvas.getContext('2d', {willReadFrequently: true}), w, h});
  }

  pop(x, y, alpha) {
    const layer = this.layers.pop();
    const ctx = this.top.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.drawImage(layer.canvas, x, y);
    ctx.restore();
  }

  read(heap, to) {
    const l = this.top;
    heap.set(l.ctx.getImageData(0, 0, l.w, l.h).data, to);
  }

  write(heap, from) {
    const l = this.top;
    const data = new Uint8ClampedArray(heap.buffer, from, l.w * l.h * 4).slice();
    l.ctx.putImageData(new ImageData(data, l.w, l.h), 0, 0);
  }

  // Decodes art i once; resolves when it is decoded (or has failed).
  decode(i) {
    if (this.images[i] !== undefined) return Promise.resolve(this.images[i]);
    const url = URL.createObjectURL(new Blob([this.svg(i)], {type: 'image/svg+xml'}));
    const img = new Image();
    img.src = url;
    const p = img.decode().then(() => { this.images[i] = img; }, () => {
      this.images[i] = null;
      if (this.onFail) this.onFail(i);
    }).finally(() => URL.revokeObjectURL(url));
    this.images[i] = p;
    return p;
  }

  // 1 made, 0 the art cannot be decoded, 2 not decoded yet (asked for; onReady follows).
  makeRaster(id, art, pw, ph, sx, sy) {
    const img = this.images[art];
    if (img === null) return 0;
    if (!(img instanceof Image)) {
      this.decode(art).then(() => { if (this.onReady) this.onReady(); });
      return 2;
    }
    const c = makeCanvas(pw, ph);
    const [w, h] = this.artSize[art];
    c.getContext('2d').drawImage(img, 0, 0, w * sx, h * sy);
    this.rasters.set(id, c);
    return 1;
  }

  dropRaster(id) { this.rasters.delete(id); }

  art(id, a, b, c, d, tx, ty, snap) {
    const r = this.rasters.get(id);
    if (!r) return;
    const ctx = this.top.ctx;
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.imageSmoothingEnabled = !snap;
    if (!snap) ctx.imageSmoothingQuality = 'medium';
    ctx.drawImage(r, 0, 0);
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

  // Lines broken at word boundaries (a word wider than the box at characters), each line
  // aligned in the box; the block centred vertically, from the top when taller than the box.
  layout(ctx, text, font, width) {
    const key = font + '\x1f' + width + '\x1f' + text;
    let l = this.layouts.get(key);
    if (l) return l;
    if (this.layouts.size > 512) this.layouts.clear();
    ctx.font = font;
    const m = ctx.measureText('Hg');
    const ascent = m.fontBoundingBoxAscent, lineH = ascent + m.fontBoundingBoxDescent;
    const lines = [];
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
    l = {lines: lines.map(s => [s, width_(s)]), ascent, lineH};
    this.layouts.set(key, l);
    return l;
  }

  text(a, b, c, d, tx, ty, text, family, size, bold, align, w, h, rgb) {
    const ctx = this.top.ctx;
    ctx.setTransform(a, b, c, d, tx, ty);
    const font = `${bold ? 'bold ' : ''}${size}px "${family}"`;
    const l = this.layout(ctx, text, font, w);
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
