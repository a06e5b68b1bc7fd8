// Shared by the browser tests: chromium and the site's server for a file's tests, the game's
// page on its manual clock and a finger on its objects, the walkthrough scripts the level
// tests write, and the comparison of two screenshots.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const native = process.env.QV_NATIVE_BUILD || path.join(root, 'build');
const site = process.env.QV_SITE || path.join(root, 'build-web', 'site');
const {chromium} = require(path.join(root, 'tools', 'web', 'node_modules', 'playwright-core'));
const {serve} = require(path.join(root, 'tools', 'web', 'serve.js'));

// No test may hang the run: each fails after this long, naming itself.
const LIMIT = {timeout: 5 * 60 * 1000};
const PHONE = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

const launchChromium = () => chromium.launch({executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium',
                                             args: ['--no-sandbox', '--mute-audio']});

// Serves `dir` (a folder, or a function giving one when the tests start) and starts
// chromium before the file's tests, and stops both after them. The answer's `browser`,
// `server` and `base` (the site's address) are there from the first test on.
function withBrowser(dir = site) {
  const web = {browser: null, server: null, base: null};
  test.before(async () => {
    web.server = await serve(typeof dir === 'function' ? dir() : dir);
    web.base = `http://127.0.0.1:${web.server.address().port}/`;
    web.browser = await launchChromium();
  });
  test.after(async () => {
    if (web.browser) await web.browser.close();
    if (web.server) web.server.close();
  });
  // A page of the game at `url` (by default on the manual clock), started and showing its
  // first frame.
  web.openGame = async (context, url = web.base + '?clock=manual') => {
    const page = await context.newPage();
    page.on('pageerror', e => { throw e; });
    await page.goto(url);
    await page.waitForFunction(() => window.quorvelTest && window.quorvelFirstFrame, null, {timeout: 60000});
    return page;
  };
  return web;
}

const advance = (page, ms) => page.evaluate(ms => window.quorvelTest.advance(ms), ms);
const state = page => page.evaluate(() => window.quorvelTest.state());
const object = (page, p) => page.evaluate(p => window.quorvelTest.object(p), p);

// A finger on the object at PATH, where the driver's tap would land, through the touch
// screen: the page's pointer handling maps it to the stage. A test ad's card on top is
// tapped away first, as a player would.
async function tap(page, p) {
  const [left, top, w, h] = await page.evaluate(() => window.quorvelTest.stage());
  if (await page.isVisible('#adcard')) await page.touchscreen.tap(left + w / 2, top + h / 2);
  const at = await page.evaluate(p => window.quorvelTest.tapPoint(p), p);
  assert.ok(at && at.x !== undefined, `cannot tap ${p}: ${at && at.error}`);
  await page.touchscreen.tap(left + at.x / 800 * w, top + at.y / 480 * h);
}

// From the loader to level 1's start page, on the manual clock.
async function toLevel1(page) {
  await advance(page, 4000);  // the loader, then the play page
  await tap(page, 'play_btn');
  await tap(page, 'next_btns');
  await advance(page, 100);
  await tap(page, 'L1');
  await advance(page, 500);
}

// Level N's walkthrough of the level tests, as its script, written into dir.
function walkthroughScript(dir, level = 1) {
  execFileSync(path.join(native, 'tests', 'levels', 'levels_tests'),
               [`--gtest_filter=Levels/Walkthrough.ANewGameFollowsTheChainToTheFinalPage/level${level}`],
               {env: {...process.env, QV_WALKTHROUGH_DIR: dir}, stdio: 'ignore', timeout: 2 * 60 * 1000});
  const file = fs.readdirSync(dir).find(f => f.endsWith(`level${level}.script`));
  if (!file) throw new Error(`the walkthrough test wrote no script for level ${level}`);
  return fs.readFileSync(path.join(dir, file), 'utf8');
}

// Mean difference per channel and the share of pixels off by more than a quarter, between
// two PNGs of the same size, measured in `browser` (a playwright browser).
async function compare(browser, a, b) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([a, b]) => {
      const load = async src => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + src;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        return ctx.getImageData(0, 0, img.width, img.height);
      };
      const [x, y] = [await load(a), await load(b)];
      if (x.width !== y.width || x.height !== y.height) return {size: false};
      let sum = 0, far = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let m = 0;
        for (let k = 0; k < 3; ++k) {
          const d = Math.abs(x.data[i + k] - y.data[i + k]);
          sum += d;
          m = Math.max(m, d);
        }
        if (m > 64) ++far;
      }
      const n = x.width * x.height;
      return {size: true, mean: sum / (3 * n), far: far / n};
    }, [a.toString('base64'), b.toString('base64')]);
  } finally {
    await page.close();
  }
}

// Fonts and anti-aliasing differ a little between cairo and a browser.
const alike = r => r.size && r.mean < 4 && r.far < 0.02;

module.exports = {root, native, site, serve, LIMIT, PHONE, launchChromium, withBrowser, advance, state,
                  object, tap, toLevel1, walkthroughScript, compare, alike};
