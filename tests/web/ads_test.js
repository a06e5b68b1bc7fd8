// The web ad network in Chromium, served by a stand-in of its script (tests/web/
// ad_stand_in.js) that the site's settings file points at: the loader's interstitial with the
// game muted and held while it shows, the unlock by Yes whatever the reward does, the banner
// in the stage's band on the level select screen and gone on the back key, the exit
// interstitial before the dialog, and a script that is blocked, throws or never answers
// (the game plays with no ads). The game runs on the page's manual clock.
//
//   node --test tests/web/ads_test.js      (tools/dev webtest builds what it needs)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');

const helpers = require('./support.js');
const {root, LIMIT, advance, state, object} = helpers;

// The stage at 1.2x: the network's 320 x 50 CSS px unit fits the 320 x 50 unit band.
const SCREEN = {viewport: {width: 960, height: 576}, hasTouch: true};
const PUBLISHER = 'ca-pub-0000000000000000';

// The built site with the stand-in beside it, served as a host would.
let site;
const web = helpers.withBrowser(() => {
  site = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-ads-site-'));
  fs.cpSync(helpers.site, site, {recursive: true});
  fs.copyFileSync(path.join(__dirname, 'ad_stand_in.js'), path.join(site, 'ad_stand_in.js'));
  return site;
});
test.after(() => fs.rmSync(site, {recursive: true, force: true}));

const siteSettings = mode => [
  '[ads]', 'network = "web"', `publisher = "${PUBLISHER}"`, 'test = true',
  `script = "${web.base}ad_stand_in.js?mode=${mode}"`, 'banner_unit = "1234567890"',
  'interstitial_unit = "between"', 'rewarded_unit = "unlock"', ''].join('\n');

// A page of the game whose site settings name the stand-in in `mode` (or `settings` as
// given), on the manual clock, showing its first frame. `route` may answer the script's
// request itself (blocked, never answered).
async function openGame({mode = 'fills', settings, route} = {}) {
  const context = await web.browser.newContext(SCREEN);
  // Each test its own settings; no copy kept by a service worker in between.
  await context.route('**/sw.js', r => r.fulfill({status: 404, body: ''}));
  await context.route('**/settings.toml', r => r.fulfill({
    status: 200, contentType: 'text/plain', body: settings !== undefined ? settings : siteSettings(mode)}));
  if (route) await context.route('**/ad_stand_in.js*', route);
  const page = await context.newPage();
  page.on('pageerror', e => { throw e; });
  const requests = [];
  page.on('request', r => requests.push(r.url()));
  await page.goto(web.base + '?clock=manual');
  await page.waitForFunction(() => window.quorvelTest && window.quorvelFirstFrame, null, {timeout: 60000});
  page.requests = requests;
  return {context, page};
}

const adBreak = page => page.evaluate(() => window.quorvelTest.adBreak());
const standIn = page => page.evaluate(() => window.adStandIn && {
  ready: window.adStandIn.ready, calls: window.adStandIn.calls, units: window.adStandIn.units,
  showing: window.adStandIn.showing && window.adStandIn.showing.type});
const finishAd = page => page.evaluate(() => window.adStandIn.finish());
// The answers of the network reach the module in tasks of their own.
const settle = page => page.evaluate(() => new Promise(r => setTimeout(r, 0)));

async function tap(page, p) {
  await helpers.tap(page, p);
  await settle(page);
}

// Runs the clock to the loader's end (its interstitial closed as soon as it shows).
async function throughLoader(page) {
  for (let t = 0; t < 4000 && (await state(page)).screen !== 'a2'; t += 100) {
    await advance(page, 100);
    await settle(page);
    const s = await standIn(page);
    if (s && s.showing) await finishAd(page);
  }
  assert.equal((await state(page)).screen, 'a2', 'the play page');
}

async function toLevelSelect(page) {
  await throughLoader(page);
  await tap(page, 'play_btn');
  await tap(page, 'next_btns');
  await advance(page, 100);
  await settle(page);
}

test('the loader ends on the network\'s start break, the game muted and held while it shows', LIMIT, async () => {
  const {context, page} = await openGame();
  try {
    let t = 0;
    while (!(await standIn(page)).showing && t < 4000) {
      await advance(page, 20);
      await settle(page);
      t += 20;
    }
    const s = await standIn(page);
    assert.equal(s.showing, 'start', 'the loader\'s interstitial is a start break');
    assert.deepEqual(s.calls.filter(c => c.type !== 'reward'), [{type: 'start', name: 'between-start'}]);
    assert.deepEqual(await adBreak(page), {muted: true, held: true});
    assert.equal(await page.evaluate(() => window.adStandIn.config.preloadAdBreaks), 'on');
    const held = await state(page);
    await advance(page, 5000);
    assert.equal((await state(page)).t, held.t, 'the clock stands still during the break');
    assert.equal((await state(page)).screen, 'a1');

    await finishAd(page);
    assert.deepEqual(await adBreak(page), {muted: false, held: false});
    await advance(page, 699);
    assert.equal((await state(page)).screen, 'a1');
    await advance(page, 1);
    assert.equal((await state(page)).screen, 'a2', 'the play page 700 ms after the break');
    const traces = await page.evaluate(() => window.quorvelTest.traces());
    for (const line of ['interstitial loaded and ready to display', 'interstitial_showHandler',
                        'interstitial_dismissedHandler'])
      assert.ok(traces.includes(line), `${line}\n${traces.join('\n')}`);
  } finally {
    await context.close();
  }
});

test('Yes unlocks level 3 300 ms later whether the reward is viewed, dismissed or unfilled', LIMIT, async () => {
  for (const [mode, shows, trace] of [['fills', true, 'reward::1[unlock]'], ['dismiss', true, 'dismissed'],
                                      ['nofill', false, 'Not loaded']]) {
    const {context, page} = await openGame({mode});
    try {
      await toLevelSelect(page);
      assert.equal((await object(page, 'L3')).frame, 2, `${mode}: level 3 starts locked`);
      await tap(page, 'L3');
      await tap(page, 'level_ad.levelYes');
      const s = await standIn(page);
      assert.equal(s.showing, shows ? 'reward' : null, `${mode}: the rewarded ad shows or not`);
      if (shows) {
        assert.deepEqual(await adBreak(page), {muted: true, held: true}, mode);
        await finishAd(page);
        await settle(page);
      }
      await advance(page, 299);
      assert.equal((await object(page, 'L3')).frame, 2, `${mode}: not yet`);
      await advance(page, 1);
      assert.equal((await object(page, 'L3')).frame, 1, `${mode}: unlocked 300 ms after Yes`);
      const traces = await page.evaluate(() => window.quorvelTest.traces());
      assert.ok(traces.includes(trace), `${mode}: ${trace}\n${traces.join('\n')}`);
    } finally {
      await context.close();
    }
  }
});

test('the banner is the network\'s display unit in the stage\'s band on the level select screen, gone on back', LIMIT, async () => {
  const {context, page} = await openGame();
  try {
    await throughLoader(page);
    await tap(page, 'play_btn');
    assert.equal(await page.$('#adbanner'), null, 'no banner before the level select screen');
    await tap(page, 'next_btns');
    await advance(page, 100);
    await settle(page);
    assert.equal((await state(page)).screen, 'a4', 'the level select screen');
    const unit = await page.$eval('#adbanner ins.adsbygoogle', ins => ({
      client: ins.getAttribute('data-ad-client'), slot: ins.getAttribute('data-ad-slot'),
      status: ins.getAttribute('data-ad-status'), rect: ins.getBoundingClientRect().toJSON()}));
    assert.equal(unit.client, PUBLISHER);
    assert.equal(unit.slot, '1234567890');
    assert.equal(unit.status, 'filled');
    assert.equal(unit.rect.width, 320);
    assert.equal(unit.rect.height, 50);
    // Inside the band: 320 x 50 stage units at the bottom centre.
    const [left, top, w, h] = await page.evaluate(() => window.quorvelTest.stage());
    const k = w / 800;
    const band = {left: left + 240 * k, top: top + 430 * k, right: left + 560 * k, bottom: top + h};
    assert.ok(unit.rect.left >= band.left - 0.5 && unit.rect.right <= band.right + 0.5 &&
              unit.rect.top >= band.top - 0.5 && unit.rect.bottom <= band.bottom + 0.5,
              `the unit ${JSON.stringify(unit.rect)} lies in the band ${JSON.stringify(band)}`);
    await page.keyboard.press('Escape');
    await settle(page);
    assert.equal(await page.$('#adbanner'), null, 'the back key removes it');
  } finally {
    await context.close();
  }
});

test('back in a level shows the network\'s pause break, then the exit dialog', LIMIT, async () => {
  const {context, page} = await openGame();
  try {
    await toLevelSelect(page);
    await tap(page, 'L1');
    await advance(page, 500);
    await settle(page);
    await page.keyboard.press('Escape');
    await settle(page);
    const s = await standIn(page);
    assert.equal(s.showing, 'pause', 'the exit interstitial is a pause break');
    assert.equal(s.calls.at(-1).name, 'between-pause');
    // The dialog stands off the stage (y -800) until it opens (y 0).
    const dialogY = async () => (await object(page, 'ext_level')).bounds[1];
    assert.equal(await dialogY(), -800, 'the dialog waits for the break');
    await advance(page, 2000);
    assert.equal(await dialogY(), -800, 'the game is held while the ad shows');
    await finishAd(page);
    await advance(page, 699);
    assert.equal(await dialogY(), -800);
    await advance(page, 1);
    assert.equal(await dialogY(), 0, 'the exit dialog 700 ms after');
  } finally {
    await context.close();
  }
});

test('with the script blocked, failing, never answering or no publisher id the game plays with no ads', LIMIT, async () => {
  const cases = [
    {what: 'blocked', route: r => r.abort('blockedbyclient'), trace: 'ad network unavailable: its script did not load'},
    {what: 'throws', mode: 'throws', trace: 'ad network unavailable: its script failed'},
    {what: 'never answers', mode: 'never'},
    {what: 'no publisher id', settings: fs.readFileSync(path.join(root, 'platform', 'web', 'site', 'settings.toml'), 'utf8')},
  ];
  for (const c of cases) {
    const {context, page} = await openGame(c);
    try {
      // The loader runs to its own end with no break.
      await advance(page, 4000);
      await settle(page);
      assert.equal((await state(page)).screen, 'a2', `${c.what}: the play page`);
      await tap(page, 'play_btn');
      await tap(page, 'next_btns');
      await advance(page, 100);
      await tap(page, 'L3');
      await tap(page, 'level_ad.levelYes');
      await advance(page, 300);
      assert.equal((await object(page, 'L3')).frame, 1, `${c.what}: the unlock`);
      assert.equal(await page.$('#adbanner'), null, `${c.what}: no banner`);
      assert.deepEqual(await adBreak(page), {muted: false, held: false});
      const s = await standIn(page);
      assert.ok(!s || !s.calls.length, `${c.what}: no break reached the network`);
      const traces = await page.evaluate(() => window.quorvelTest.traces());
      if (c.trace) assert.ok(traces.some(l => l.startsWith(c.trace)), `${c.what}: ${traces.join('\n')}`);
      if (c.settings !== undefined)
        assert.ok(!page.requests.some(u => u.includes('ad_stand_in') || u.includes('googlesyndication')),
                  'no publisher id: the script is not even asked for');
    } finally {
      await context.close();
    }
  }
});
