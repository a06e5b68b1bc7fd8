// The page's drawing side (platform/web/site/gfx.js) on its own, in chromium: an art's raster
// keeps only the box its art covers and draws the same pixels as the whole raster would;
// a decoded picture goes first once its raster is made; arts decoded together share one
// document (a sheet) and each draws as it does alone, its ids kept apart from the others'.
'use strict';
// What gfx.js defines in the page, used in the code these tests run there.
/* global Gfx, packSheet, takeSheet, joinSheet, prefixIds */
const test = require('node:test');
const assert = require('node:assert/strict');

const helpers = require('./support.js');
const {LIMIT} = helpers;

const web = helpers.withBrowser();

// A blank page with gfx.js alone, and a Gfx on a canvas of the stage's pixels.
async function gfxPage() {
  const context = await web.browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', e => { throw e; });
  await page.route(web.base + 'gfx.html', r => r.fulfill({
    contentType: 'text/html',
    body: '<!doctype html><canvas id="c" width="1300" height="780"></canvas><script src="gfx.js"></script>'}));
  await page.goto(web.base + 'gfx.html');
  await page.waitForFunction(() => typeof Gfx === 'function');
  return {context, page};
}

const svg = body => `<svg xmlns="http://www.w3.org/2000/svg" width="800" height="480" viewBox="0 0 800 480">${body}</svg>`;

test('a raster keeps the box its art covers and draws what the whole raster would', LIMIT, async () => {
  const cases = [
    {name: 'a small object in a corner', body: '<rect x="600" y="340" width="120" height="80" fill="#a33"/>', cropped: true},
    {name: 'a faint hairline far from the object',
     body: '<rect x="40" y="40" width="60" height="60" fill="#3a3"/>' +
           '<line x1="700" y1="20" x2="780" y2="20" stroke="#fff" stroke-width="0.5" opacity="0.04"/>', cropped: true},
    {name: 'a blurred glow at the edge of the box',
     body: '<defs><filter id="b"><feGaussianBlur stdDeviation="12"/></filter></defs>' +
           '<circle cx="400" cy="240" r="40" fill="#ff0" filter="url(#b)"/>', cropped: true},
    {name: 'a whole wall', body: '<rect width="800" height="480" fill="#345"/><circle cx="400" cy="240" r="50" fill="#fff"/>', cropped: false},
    {name: 'nothing at all', body: '', cropped: true},
  ];
  const {context, page} = await gfxPage();
  try {
    const got = await page.evaluate(async texts => {
      const out = [];
      for (const text of texts) {
        const g = new Gfx(document.getElementById('c'));
        g.svg = () => text;
        g.artSize[0] = [800, 480];
        g.group[0] = 'level1';
        await g.decode(0);
        const made = g.makeRaster(1, 0, 1300, 780, 1.625, 1.625);
        const r = g.rasters.get(1);
        // The raster drawn where the renderer puts it, against the picture drawn whole.
        const drawn = new OffscreenCanvas(1300, 780);
        g.layers = [{canvas: drawn, ctx: drawn.getContext('2d')}];
        g.art(1, 1, 0, 0, 1, 0, 0, 1);
        const whole = new OffscreenCanvas(1300, 780);
        whole.getContext('2d').drawImage(g.images[0].img, 0, 0, 1300, 780);
        const a = drawn.getContext('2d').getImageData(0, 0, 1300, 780).data;
        const b = whole.getContext('2d').getImageData(0, 0, 1300, 780).data;
        let diff = 0, inked = 0;
        for (let k = 0; k < a.length; ++k) {
          diff = Math.max(diff, Math.abs(a[k] - b[k]));
          if (k % 4 === 3 && b[k]) ++inked;
        }
        out.push({made, box: [r.x, r.y, r.image.width, r.image.height], bytes: g.rasterBytes(1), diff, inked});
      }
      return out;
    }, cases.map(c => svg(c.body)));
    for (const [i, c] of cases.entries()) {
      const r = got[i];
      assert.equal(r.made, 1, c.name);
      assert.ok(r.diff <= 1, `${c.name}: drawn ${r.diff} levels off the whole raster`);
      const [, , w, h] = r.box;
      assert.equal(r.bytes, w * h * 4, `${c.name}: the budget counts the box`);
      if (c.cropped) assert.ok(w * h < 0.5 * 1300 * 780, `${c.name}: box ${r.box} kept of 1300x780`);
      else assert.deepEqual(r.box, [0, 0, 1300, 780], c.name);
    }
    assert.ok(got[1].inked > 0 && got[4].inked === 0);
  } finally {
    await context.close();
  }
});

test('a picture goes first once rasterised; a sheet\'s object URL goes once it is decoded', LIMIT, async () => {
  const {context, page} = await gfxPage();
  try {
    const r = await page.evaluate(async () => {
      const made = [], revoked = [];
      const create = URL.createObjectURL, revoke = URL.revokeObjectURL;
      URL.createObjectURL = b => { const u = create.call(URL, b); made.push(u); return u; };
      URL.revokeObjectURL = u => { revoked.push(u); revoke.call(URL, u); };
      const g = new Gfx(document.getElementById('c'));
      const text = n => `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="${n}" height="10"/></svg>`;
      g.svg = i => text(i + 1);
      for (let i = 0; i < 3; ++i) {
        g.artSize[i] = [100, 100];
        g.group[i] = 'level1';
      }
      // Room for two pictures: 1 is decoded ahead, 0 decoded and rasterised, then 2.
      g.imageBudget = 2 * (100 * 100 * 4 + (768 << 10));
      await g.decode(1);
      await g.decode(0);
      g.makeRaster(1, 0, 100, 100, 1, 1);
      await g.decode(2);
      const held = [...g.decoded.keys()];
      await g.decode(0);
      return {held, made: made.length, revoked: revoked.length, live: made.filter(u => !revoked.includes(u)).length,
              decodes: g.decodes};
    });
    assert.deepEqual(r.held, [1, 2], 'the rasterised picture went, not the older one decoded ahead');
    assert.equal(r.decodes, 4, 'art 0 decoded again once its picture went');
    assert.equal(r.made, 4);
    assert.equal(r.live, 0, 'every address revoked once its picture is decoded');
  } finally {
    await context.close();
  }
});

// Arts that name the same ids for different things, each as a 120 x 90 design.
const art = body => `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="120" height="90" viewBox="0 0 240 180">${body}</svg>`;
const sharing = [
  {name: 'gradients',
   a: '<defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient></defs><rect width="240" height="180" fill="url(#g)"/>',
   b: '<defs><radialGradient id="g"><stop offset="0" stop-color="#0f0"/><stop offset="1" stop-color="#ff0"/></radialGradient></defs><circle cx="120" cy="90" r="80" fill="url(\'#g\')"/>'},
  {name: 'masks',
   a: '<defs><mask id="m"><rect x="20" y="20" width="100" height="100" fill="#fff"/></mask></defs><rect width="240" height="180" fill="#c33" mask="url(#m)"/>',
   b: '<defs><mask id="m"><circle cx="160" cy="100" r="50" fill="#fff"/></mask></defs><rect width="240" height="180" fill="#33c" style="mask: url(&quot;#m&quot;)" mask="url(#m)"/>'},
  {name: 'filters',
   a: '<defs><filter id="f"><feGaussianBlur stdDeviation="6"/></filter></defs><rect x="60" y="40" width="120" height="100" fill="#fc0" filter="url(#f)"/>',
   b: '<defs><filter id="f" x="0" y="0" width="1" height="1"><feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0"/></filter></defs><circle cx="120" cy="90" r="60" fill="#000" filter="url(#f)"/>'},
  {name: 'uses, by href and xlink:href',
   a: '<defs><path id="p" d="M0 0h40v40z" fill="#0c9"/></defs><use href="#p" x="10" y="10"/><use xlink:href="#p" x="150" y="100"/>',
   b: '<defs><circle id="p" r="30" fill="#90c"/></defs><use href="#p" x="60" y="60"/><use xlink:href=\'#p\' x="180" y="120"/>'},
  {name: 'clip paths and patterns',
   a: '<defs><clipPath id="c"><circle cx="120" cy="90" r="70"/></clipPath><pattern id="t" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="10" height="10" fill="#f80"/></pattern></defs><rect width="240" height="180" fill="url(#t)" clip-path="url(#c)"/>',
   b: '<defs><clipPath id="c"><rect x="10" y="10" width="80" height="160"/></clipPath><pattern id="t" width="30" height="30" patternUnits="userSpaceOnUse"><circle cx="15" cy="15" r="10" fill="#08f"/></pattern></defs><rect width="240" height="180" fill="url(#t)" clip-path="url(#c)"/>'},
];

// Each art's raster as a Gfx makes it, from a sheet of them all or from the art alone.
async function rastersOf(page, texts, together) {
  return page.evaluate(async ([texts, together]) => {
    const make = async arts => {
      const g = new Gfx(document.getElementById('c'));
      g.svg = i => texts[i];
      for (const i of arts) {
        g.artSize[i] = [120, 90];
        g.group[i] = 'level1';
      }
      await Promise.all(arts.map(i => g.decode(i)));
      const out = {};
      for (const i of arts) {
        if (g.makeRaster(100 + i, i, 195, 147, 1.625, 1.625) !== 1) throw new Error(`art ${i} not rasterised`);
        const r = g.rasters.get(100 + i);
        const c = new OffscreenCanvas(195, 147);
        c.getContext('2d').drawImage(r.image, r.x, r.y);
        out[i] = Array.from(c.getContext('2d').getImageData(0, 0, 195, 147).data);
      }
      return {out, decodes: g.decodes};
    };
    const all = texts.map((_, i) => i);
    if (together) return make(all);
    const out = {};
    for (const i of all) Object.assign(out, (await make([i])).out);
    return {out, decodes: all.length};
  }, [texts, together]);
}

test('arts sharing ids, decoded as one sheet, each draw as they do alone', LIMIT, async () => {
  const {context, page} = await gfxPage();
  try {
    const texts = sharing.flatMap(c => [art(c.a), art(c.b)]);
    const alone = await rastersOf(page, texts, false);
    const sheet = await rastersOf(page, texts, true);
    assert.equal(sheet.decodes, 1, 'the arts are one decode');
    for (const [k, c] of sharing.entries()) {
      for (const [j, which] of ['a', 'b'].entries()) {
        const i = 2 * k + j;
        const a = alone.out[i], b = sheet.out[i];
        // The last row and column, which the art's edge (at 146.25 and 195 pixels) crosses
        // part way, are compared apart: there the sheet's viewport and the image's own edge
        // may cover the pixel a little differently.
        let diff = 0, edge = 0, inked = 0, at = 0;
        for (let p = 0; p < a.length; ++p) {
          const d = Math.abs(a[p] - b[p]);
          const x = (p >> 2) % 195, y = Math.floor((p >> 2) / 195);
          if (x >= 194 || y >= 146) edge = Math.max(edge, d);
          else if (d > diff) { diff = d; at = p; }
          if (p % 4 === 3 && a[p]) ++inked;
        }
        assert.ok(inked > 500, `${c.name} (${which}): the art draws something`);
        assert.ok(diff <= 2, `${c.name} (${which}): ${diff} levels off the art drawn alone at ${(at >> 2) % 195},${Math.floor((at >> 2) / 195)}`);
        assert.ok(edge <= 64, `${c.name} (${which}): its edge ${edge} levels off`);
      }
    }
  } finally {
    await context.close();
  }
});

test('sheets: packing, what one sheet takes, and an art a sheet cannot take', LIMIT, async () => {
  const {context, page} = await gfxPage();
  try {
    const r = await page.evaluate(async () => {
      const sizes = [[800, 480], [93.6, 79.2], [2100, 40], [300, 300], [1, 1], [640, 480], [800, 480]];
      const {places, width, height} = packSheet(sizes);
      const boxes = sizes.map(([w, h], k) => [places[k][0], places[k][1], Math.ceil(w), Math.ceil(h)]);
      let overlap = 0, outside = 0;
      for (const [i, a] of boxes.entries()) {
        if (a[0] + a[2] > width || a[1] + a[3] > height || (a[0] > 0 && a[0] + a[2] > 2048)) ++outside;
        for (const b of boxes.slice(i + 1))
          if (a[0] < b[0] + b[2] + 4 && b[0] < a[0] + a[2] + 4 && a[1] < b[1] + b[3] + 4 && b[1] < a[1] + a[3] + 4) ++overlap;
      }
      const whole = places.every(([x, y]) => Number.isInteger(x) && Number.isInteger(y));
      const takes = [
        takeSheet([[800, 480, 1e6]], 12, 100, 10),  // the first always, however large
        takeSheet(Array(20).fill([10, 10, 10]), 12, 1e9, 1e9).length,
        takeSheet([[800, 480, 5], [800, 480, 5], [10, 10, 5], [800, 480, 5], [10, 10, 20], [10, 10, 4]], 12, 2 * 800 * 480 + 200, 20),
      ];
      // A style sheet (its selectors may name ids) or a root with no plain size: decoded alone.
      const plain = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>';
      const joins = [
        joinSheet([plain, plain], [[10, 10], [10, 10]], ['a-', 'b-']) !== null,
        joinSheet([plain, '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><style>#r{fill:red}</style><rect id="r"/></svg>'],
                  [[10, 10], [10, 10]], ['a-', 'b-']),
        joinSheet([plain, '<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="10"/>'], [[10, 10], [10, 10]], ['a-', 'b-']),
        joinSheet([plain, 'not an svg'], [[10, 10], [10, 10]], ['a-', 'b-']),
      ];
      // A root's attributes as written, whatever their quotes, on the art's own viewport.
      const quoted = joinSheet([plain, `<svg xmlns="http://www.w3.org/2000/svg" width='10' height="10" style='font-family:"DejaVu Sans"'><text>a</text></svg>`],
                               [[10, 10], [10, 10]], ['a-', 'b-']);
      const parses = new DOMParser().parseFromString(quoted.svg, 'image/svg+xml').getElementsByTagName('parsererror').length === 0 &&
                     quoted.svg.includes(`style='font-family:"DejaVu Sans"'`);
      const prefixed = prefixIds('<g id="x" xml:id=\'y\'><use href="#x"/><use xlink:href = "#y"/><rect fill="url( #x)" style="filter:url(\'#y\')" data-id="z"/><a href="https://example.org/#x"/></g>', 'p-');
      // One art that does not parse among good ones: the sheet falls back to each alone, and
      // only the bad art fails.
      const g = new Gfx(document.getElementById('c'));
      const texts = [plain, '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect</svg>', plain];
      g.svg = i => texts[i];
      const failed = [];
      g.onFail = i => failed.push(i);
      for (let i = 0; i < 3; ++i) {
        g.artSize[i] = [10, 10];
        g.group[i] = 'level1';
      }
      await Promise.all([0, 1, 2].map(i => g.decode(i)));
      return {overlap, outside, whole, takes, joins, parses, prefixed, failed,
              states: g.images.map(p => p === null ? 'failed' : p && p.img ? 'decoded' : String(p))};
    });
    assert.equal(r.overlap, 0, 'arts keep their gap');
    assert.equal(r.outside, 0, 'arts inside the sheet, rows within its width');
    assert.ok(r.whole, 'arts placed at whole units');
    assert.deepEqual(r.takes, [[0], 12, [0, 1, 2, 5]], 'the first always; then by count, area and text');
    assert.deepEqual(r.joins, [true, null, null, null]);
    assert.ok(r.parses, 'a root attribute in single quotes kept as written');
    assert.equal(r.prefixed, '<g id="p-x" xml:id=\'p-y\'><use href="#p-x"/><use xlink:href = "#p-y"/>' +
                             '<rect fill="url(#p-x)" style="filter:url(\'#p-y\')" data-id="z"/><a href="https://example.org/#x"/></g>');
    assert.deepEqual(r.failed, [1]);
    assert.deepEqual(r.states, ['decoded', 'failed', 'decoded']);
  } finally {
    await context.close();
  }
});
