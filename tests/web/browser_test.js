// The browser build in a real browser (Debian's chromium, a phone-sized touch screen): the
// loader to level 1 by taps, an item taken, the page hidden and shown, a reload offering
// continue, an offline start served by the service worker, a damaged store, level 1 played
// by touch to its final page, and the level 1 walkthrough through tools/web-headless with
// its output and its screenshots matching quorvel --headless.
//
//   node --test tests/web/browser_test.js      (tools/dev webtest builds what it needs)
//
// The game runs on the page's manual clock (?clock=manual): time moves only when a test
// says, as on the headless driver's virtual clock.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const helpers = require('./support.js');
const {root, native, site, serve, LIMIT, PHONE, advance, state, object, tap, toLevel1} = helpers;

const web = helpers.withBrowser();
const openGame = web.openGame;

async function setHidden(page, hidden) {
  await page.evaluate(hidden => {
    Object.defineProperty(document, 'hidden', {get: () => hidden, configurable: true});
    Object.defineProperty(document, 'visibilityState', {get: () => (hidden ? 'hidden' : 'visible'), configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const stored = (page, key) => page.evaluate(k => localStorage.getItem(k), key);

test('taps go from the loader to level 1, an item is taken, hiding saves and holds the countdown, a reload offers continue', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    assert.equal((await state(page)).screen, 'a1');  // the loader
    await toLevel1(page);
    assert.equal((await state(page)).level.view, 'StartPage');
    // The continue button shows its state by frame: 1 available, 2 off.
    assert.equal((await object(page, 'level.loadbtn')).frame, 2, 'nothing to continue on a first visit');
    await tap(page, 'level.play_btn');
    await advance(page, 500);
    for (const p of ['level.RightBtn', 'level.RightBtn']) {
      await tap(page, p);
      await advance(page, 100);
    }
    await tap(page, 'level.Clip3.m2');
    await advance(page, 200);
    await tap(page, 'level.Clip3.m2.m2_1.clickmc');
    await advance(page, 1200);
    await tap(page, 'level.Clip3.m2.m2_1.obj1_0');
    await advance(page, 600);
    const taken = (await state(page)).level;
    assert.equal(taken.OBJECTTAKE_ARR[1][1], 1, 'item 1 is taken');

    // Hidden: the level is saved and its countdown held; visible again, play goes on.
    await advance(page, 2000);
    const before = (await state(page)).level.TIMECNT;
    await setHidden(page, true);
    const save = JSON.parse(await stored(page, 'quorvel/Quorvel_01'));
    assert.ok(save && Object.keys(save).length > 0, 'the store is written');
    await advance(page, 5000);
    assert.equal((await state(page)).level.TIMECNT, before);
    await setHidden(page, false);
    await advance(page, 3000);
    assert.ok((await state(page)).level.TIMECNT !== before, 'the countdown runs again');

    await page.reload();
    await page.waitForFunction(() => window.quorvelTest && window.quorvelFirstFrame, null, {timeout: 60000});
    await toLevel1(page);
    assert.equal((await object(page, 'level.loadbtn')).frame, 1, 'continue is offered');
  } finally {
    await context.close();
  }
});

// The notice on the level's start page when its save could not be read and was kept aside.
const KEPT_ASIDE = 'The saved run could not be read: kept aside, starting anew';

test('a damaged store is kept aside and the level starts fresh', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    await page.evaluate(() => localStorage.setItem('quorvel/Quorvel_01', '{"HIT_ARR": [0, '));
    await toLevel1(page);
    const traces = await page.evaluate(() => window.quorvelTest.traces());
    assert.ok(traces.includes('store Quorvel_01 is damaged (not JSON); moved aside to quorvel/Quorvel_01.damaged'),
              traces.join('\n'));
    assert.equal(await stored(page, 'quorvel/Quorvel_01.damaged'), '{"HIT_ARR": [0, ');
    assert.equal(await stored(page, 'quorvel/Quorvel_01'), null);
    assert.equal((await object(page, 'level.loadbtn')).frame, 2);
    assert.equal(await page.evaluate(() => window.quorvelTest.notice()), KEPT_ASIDE);
    await tap(page, 'level.play_btn');
    await advance(page, 500);
    assert.equal((await state(page)).level.view, 'a1');
  } finally {
    await context.close();
  }
});

// A save that reads as good only up to a NUL in it, or a damaged one with the storage full:
// the first is kept aside whole, the second cannot be kept and the player is told so.
test('a damaged store is kept aside byte for byte, or the player hears it could not be', LIMIT, async () => {
  const cases = [
    {name: 'a NUL inside', value: '{"HIT_ARR": 1}\u0000{"CFRAME": 2}', full: false,
     kept: true, notice: KEPT_ASIDE},
    {name: 'the storage full', value: '{"HIT_ARR": [0, ', full: true, kept: false,
     notice: 'The saved run could not be read or kept aside: starting anew'},
  ];
  for (const c of cases) {
    const context = await web.browser.newContext(PHONE);
    try {
      const page = await openGame(context);
      await page.evaluate(({value, full}) => {
        localStorage.setItem('quorvel/Quorvel_01', value);
        // Filled to the last character, so that no copy of the save fits.
        for (let size = 1 << 20, i = 0; full && size >= 1; ) {
          try { localStorage.setItem('fill' + i++, 'x'.repeat(size)); } catch (e) { size >>= 1; }
        }
      }, c);
      await toLevel1(page);
      assert.equal(await stored(page, 'quorvel/Quorvel_01.damaged'), c.kept ? c.value : null, c.name);
      assert.equal(await stored(page, 'quorvel/Quorvel_01'), c.kept ? null : c.value, c.name);
      assert.equal((await object(page, 'level.loadbtn')).frame, 2, c.name);
      assert.equal(await page.evaluate(() => window.quorvelTest.notice()), c.notice, c.name);
    } finally {
      await context.close();
    }
  }
});

test('once installed, the site starts with the network cut', LIMIT, async () => {
  const own = await serve(site);
  const url = `http://127.0.0.1:${own.address().port}/`;
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context, url);
    // The worker installs after the first frame; it controls the page once it has cached
    // the site. A worker that fails to install never does, hence the bound.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 60000})
      .catch(async () => {
        // What the worker got to, and the storage it had: enough to tell why from a log.
        const seen = await page.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          const state = w => (w ? w.state : null);
          return {registered: !!reg, installing: state(reg && reg.installing),
                  waiting: state(reg && reg.waiting), active: state(reg && reg.active),
                  storage: await navigator.storage.estimate()};
        });
        assert.fail(`the service worker did not take control of the page within 60 s: ${JSON.stringify(seen)}`);
      });
    // No server and no network: only the service worker's copy can start it. The page's
    // open connections are cut first, else close waits for them.
    own.closeAllConnections();
    await new Promise(r => own.close(r));
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.quorvelFirstFrame, null, {timeout: 60000});
    const shown = await page.evaluate(() => window.quorvelTest.state().screen);
    assert.equal(shown, 'a1');
  } finally {
    await context.close();
    own.close();
  }
});

const walkthroughScript = dir => helpers.walkthroughScript(dir, 1);

test('level 1 plays by touch from the loader to its final page', LIMIT, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-touch-'));
  const script = walkthroughScript(dir).split('\n');
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    for (const [i, line] of script.entries()) {
      const [cmd, arg] = line.trim().split(/\s+/);
      try {
        if (cmd === 'tap') await tap(page, arg);
        else if (cmd === 'wait') await advance(page, Number(arg));
      } catch (e) {
        e.message = `line ${i + 1} (${line}): ${e.message}`;
        throw e;
      }
    }
    assert.equal((await state(page)).level.view, 'FinalPage');
  } finally {
    await context.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test('the level 1 walkthrough through tools/web-headless answers as quorvel --headless, its screens alike', LIMIT, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-walk-'));
  try {
    // A screenshot of each screen on the way: the loader, the play and instruction pages,
    // level select, the level's start page, a room, a close-up, the final page.
    const shots = [];
    const marks = new Map([[0, 'loader'], [1, 'play'], [2, 'instructions'], [4, 'levels'],
                           [6, 'start'], [8, 'room'], [14, 'closeup']]);
    const lines = walkthroughScript(dir).split('\n').filter(l => l && l !== 'quit');
    const withShots = (prefix) => {
      const out = [];
      lines.forEach((l, i) => {
        if (i === 0) {  // the loader shows during the first seconds
          out.push('wait 1000', `screenshot ${path.join(dir, prefix + '-loader.png')}`, 'wait 3000');
        } else {
          out.push(l);
        }
        const name = marks.get(i);
        if (name && i > 0) out.push(`screenshot ${path.join(dir, `${prefix}-${name}.png`)}`);
      });
      out.push(`screenshot ${path.join(dir, prefix + '-final.png')}`, 'quit');
      return out.join('\n') + '\n';
    };
    for (const name of ['loader', ...marks.values(), 'final']) if (!shots.includes(name)) shots.push(name);
    fs.writeFileSync(path.join(dir, 'native.txt'), withShots('native'));
    fs.writeFileSync(path.join(dir, 'web.txt'), withShots('web'));
    const run = (bin, prefix) => execFileSync(bin, ['--headless', '--strict', '--data-dir', path.join(dir, prefix + '-data'),
                                                    '--script', path.join(dir, prefix + '.txt')],
                                                   {encoding: 'utf8', timeout: 2 * 60 * 1000});
    const expected = run(path.join(native, 'app', 'quorvel'), 'native');
    const got = run(path.join(root, 'tools', 'web-headless'), 'web');
    assert.equal(got.replaceAll(`${dir}/web-`, 'SHOT-'), expected.replaceAll(`${dir}/native-`, 'SHOT-'));
    for (const name of shots) {
      const r = await helpers.compare(web.browser, fs.readFileSync(path.join(dir, `native-${name}.png`)),
                              fs.readFileSync(path.join(dir, `web-${name}.png`)));
      assert.ok(r.size, `${name}: the sizes differ`);
      assert.ok(helpers.alike(r), `${name}: mean ${r.mean.toFixed(2)}, far ${(100 * r.far).toFixed(2)}%`);
    }
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
