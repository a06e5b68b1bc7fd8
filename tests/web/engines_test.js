// The browser build in each of the three engines (tools/web/engines.js: chromium, firefox,
// WebKitGTK): the game page on its manual clock (the loader to level 1 by pointer events,
// hiding saves and holds the countdown, a reload offers continue, a damaged store is kept
// aside, a reload with the server gone is served by the service worker), and every level's
// walkthrough through `tools/web-headless --engine E`, answering as `quorvel --headless`
// with its final screen alike to cairo's.
//
// QV_ENGINES=chromium,firefox picks engines (default: all three). What an engine cannot do
// here is said in the test's output and in docs/web.md, never skipped silently.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const helpers = require('./support.js');
const {root, native, site, serve} = helpers;
const engines = require(path.join(root, 'tools', 'web', 'engines.js'));

const chosen = (process.env.QV_ENGINES || engines.ENGINES.join(',')).split(',');
const LIMIT = {timeout: 10 * 60 * 1000};

// The scripts of every level, written once by the native level tests.
const scriptsDir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-engines-'));
const scripts = [1, 2, 3].map(n => helpers.walkthroughScript(scriptsDir, n));
test.after(() => fs.rmSync(scriptsDir, {recursive: true, force: true}));

// The page's own functions, run in the page of any engine.
const page = {
  ready: () => !!(window.quorvelTest && window.quorvelFirstFrame),
  advance: ms => { window.quorvelTest.advance(ms); return true; },
  state: () => window.quorvelTest.state(),
  // A touch on the object at PATH through the page's pointer handling; a test ad's card on
  // top is taken away first, as a finger would.
  tap: p => {
    const card = document.getElementById('adcard');
    if (!card.hidden) card.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));
    const at = window.quorvelTest.tapPoint(p);
    if (at.error) return at.error;
    const canvas = document.getElementById('stage');
    const r = canvas.getBoundingClientRect();
    const o = {pointerId: 7, pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true,
               clientX: r.left + at.x / 800 * r.width, clientY: r.top + at.y / 480 * r.height};
    canvas.dispatchEvent(new PointerEvent('pointerdown', {...o, buttons: 1}));
    canvas.dispatchEvent(new PointerEvent('pointerup', o));
    return '';
  },
  hide: on => {
    Object.defineProperty(document, 'hidden', {get: () => on, configurable: true});
    Object.defineProperty(document, 'visibilityState', {get: () => (on ? 'hidden' : 'visible'), configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  },
  stored: k => localStorage.getItem(k),
  damage: () => { localStorage.setItem('quorvel/Quorvel_01', '{"HIT_ARR": [0, '); return true; },
  controlled: () => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
  workerState: async () => {
    if (!('serviceWorker' in navigator)) return 'no serviceWorker in navigator';
    const reg = await navigator.serviceWorker.getRegistration();
    const st = w => (w ? w.state : null);
    return JSON.stringify({registered: !!reg, installing: st(reg && reg.installing),
                           waiting: st(reg && reg.waiting), active: st(reg && reg.active)});
  },
};

async function tap(b, p) {
  const err = await b.evaluate(page.tap, p);
  assert.equal(err, '', `cannot tap ${p}`);
}

async function toLevel1(b) {
  await b.evaluate(page.advance, 4000);
  await tap(b, 'play_btn');
  await tap(b, 'next_btns');
  await b.evaluate(page.advance, 100);
  await tap(b, 'L1');
  await b.evaluate(page.advance, 500);
}

async function open(b, url) {
  await b.goto(url);
  await b.waitFor(page.ready, null, 60000, 'the first frame');
}

for (const engine of chosen) {
  test(`${engine}: the game page by pointer, saved on hide, continued after a reload, a damaged store, offline from the worker`, LIMIT, async t => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `qv-web-${engine}-`));
    const own = await serve(site);
    const url = `http://127.0.0.1:${own.address().port}/?clock=manual`;
    const b = await engines.open(engine, {dataDir: dir, viewport: {width: 844, height: 390}});
    try {
      await open(b, url);
      assert.equal((await b.evaluate(page.state)).screen, 'a1');
      await toLevel1(b);
      await tap(b, 'level.play_btn');
      await b.evaluate(page.advance, 2500);
      assert.equal((await b.evaluate(page.state)).level.view, 'a1', 'level 1\u2019s first room');
      const before = (await b.evaluate(page.state)).level.TIMECNT;
      await b.evaluate(page.hide, true);
      assert.ok(await b.evaluate(page.stored, 'quorvel/Quorvel_01'), 'hidden: the level is saved');
      await b.evaluate(page.advance, 5000);
      assert.equal((await b.evaluate(page.state)).level.TIMECNT, before, 'hidden: the countdown is held');
      await b.evaluate(page.hide, false);

      await open(b, url);
      await toLevel1(b);
      assert.equal((await b.evaluate(() => window.quorvelTest.object('level.loadbtn'))).frame, 1, 'continue is offered');

      // Read when the level is entered: damaged on a fresh page (leaving a page saves).
      await open(b, url);
      await b.evaluate(page.damage);
      await toLevel1(b);
      assert.equal(await b.evaluate(page.stored, 'quorvel/Quorvel_01.damaged'), '{"HIT_ARR": [0, ');
      assert.equal((await b.evaluate(() => window.quorvelTest.object('level.loadbtn'))).frame, 2, 'a fresh start');

      // The server gone: only the service worker's copy can start the page.
      try {
        await b.waitFor(page.controlled, null, 60000, 'the service worker');
      } catch (e) {
        const seen = await b.evaluate(page.workerState);
        if (engine === 'webkit') {
          t.diagnostic(`webkit: no service worker takes control under WebKitWebDriver here (${seen}); the offline start is not tested in this engine`);
          return;
        }
        assert.fail(`the service worker did not take control: ${seen}`);
      }
      own.closeAllConnections();
      await new Promise(r => own.close(r));
      await open(b, url);
      assert.equal((await b.evaluate(page.state)).screen, 'a1', 'served by the worker');
    } finally {
      await b.close();
      own.close();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });
}

let judge;
test.before(async () => {
  judge = await helpers.launchChromium();
});
test.after(async () => { await judge.close(); });

for (const engine of chosen) {
  test(`${engine}: every level's walkthrough through tools/web-headless answers as quorvel --headless, its final screen alike`, LIMIT, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `qv-web-walk-${engine}-`));
    try {
      for (const [i, script] of scripts.entries()) {
        const level = i + 1;
        const lines = script.split('\n').filter(l => l && l !== 'quit');
        const withShot = prefix => [...lines, `screenshot ${path.join(dir, `${prefix}-${level}.png`)}`, 'quit'].join('\n') + '\n';
        fs.writeFileSync(path.join(dir, 'native.txt'), withShot('native'));
        fs.writeFileSync(path.join(dir, 'web.txt'), withShot('web'));
        const run = (bin, prefix, extra) => execFileSync(bin, [
          '--headless', '--strict', '--data-dir', path.join(dir, `${prefix}-data-${level}`),
          '--script', path.join(dir, prefix + '.txt'), ...extra], {encoding: 'utf8', timeout: 5 * 60 * 1000});
        const expected = run(path.join(native, 'app', 'quorvel'), 'native', []);
        const got = run(path.join(root, 'tools', 'web-headless'), 'web', ['--engine', engine]);
        assert.equal(got.replaceAll(`${dir}/web-`, 'SHOT-'), expected.replaceAll(`${dir}/native-`, 'SHOT-'),
                     `level ${level}: the output differs`);
        const r = await helpers.compare(judge, fs.readFileSync(path.join(dir, `native-${level}.png`)),
                                        fs.readFileSync(path.join(dir, `web-${level}.png`)));
        assert.ok(r.size, `level ${level}: the sizes differ`);
        console.log(`${engine}, level ${level}'s final screen against cairo: mean ${r.mean.toFixed(2)}, far ${(100 * r.far).toFixed(2)}%`);
        assert.ok(helpers.alike(r), `level ${level}: mean ${r.mean.toFixed(2)}, far ${(100 * r.far).toFixed(2)}%`);
      }
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });
}
