// The page's drawing side (platform/web/site/gfx.js) on its own, in chromium: an art's raster
// keeps only the box its art covers and draws the same pixels as the whole raster would;
// a decoded picture goes first once its raster is made; an art keeps one object URL while
// its level is in play.
'use strict';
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
        whole.getContext('2d').drawImage(g.images[0], 0, 0, 1300, 780);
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

test('a picture goes first once rasterised; an art decoded again reuses its object URL until its level goes', LIMIT, async () => {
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
      for (let i = 0; i < 4; ++i) {
        g.artSize[i] = [100, 100];
        g.group[i] = i < 3 ? 'level1' : 'level2';
      }
      // Room for two pictures: 1 is decoded ahead, 0 decoded and rasterised, then 2.
      g.imageBudget = 2 * (100 * 100 * 4 + (768 << 10));
      await g.decode(1);
      await g.decode(0);
      g.makeRaster(1, 0, 100, 100, 1, 1);
      await g.decode(2);
      const held = [...g.decoded.keys()];
      // Art 0 again (its raster gone): the same address as before.
      g.forget(1);
      await g.decode(0);
      const again = made.length;
      // A level 2 art drawn: level 1's addresses are revoked.
      await g.decode(3);
      g.makeRaster(2, 3, 100, 100, 1, 1);
      return {held, again, made: made.length, revoked: revoked.length, urls: g.urls.size};
    });
    assert.deepEqual(r.held, [1, 2], 'the rasterised picture went, not the older one decoded ahead');
    assert.equal(r.again, 3, 'art 0 decoded again from its first address');
    assert.equal(r.revoked, 3, 'level 1 art addresses revoked when level 2 is drawn');
    assert.equal(r.urls, 1);
  } finally {
    await context.close();
  }
});
