// What a phone's browser needs of the page, where chromium can show it: the music in a
// second format for a browser without Ogg Vorbis, storage asked to be kept and the player
// told once how to keep their progress, the stage inside a notched screen's safe area, and
// the home screen's icon and splash.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const helpers = require('./support.js');
const {PHONE, site} = helpers;

const LIMIT = {timeout: 3 * 60 * 1000};

const web = helpers.withBrowser();
const openGame = web.openGame;

test('without Ogg Vorbis the music comes as MP3, fetched only then', LIMIT, async () => {
  for (const vorbis of [true, false]) {
    const context = await web.browser.newContext(PHONE);
    try {
      if (!vorbis) {
        await context.addInitScript(() => {
          const can = HTMLMediaElement.prototype.canPlayType;
          HTMLMediaElement.prototype.canPlayType = function (t) { return /ogg/.test(t) ? '' : can.call(this, t); };
        });
      }
      const fetched = [];
      context.on('request', r => fetched.push(new URL(r.url()).pathname));
      const page = await openGame(context, web.base + '?clock=manual');
      await page.waitForFunction(() => window.quorvelTest.sounds().some(f => /\.ogg$/.test(f)), null, {timeout: 30000});
      const mp3 = fetched.filter(p => p.endsWith('.mp3'));
      assert.deepEqual(mp3, vorbis ? [] : ['/alt/assets/game/sounds/bgsound.mp3'], `vorbis ${vorbis}`);
    } finally {
      await context.close();
    }
  }
});

test('sounds are decoded at their own sample rate, not the context\u2019s (three times the memory for the music)', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context, web.base + '?clock=manual');
    await page.waitForFunction(() => window.quorvelTest.sounds().length >= 10, null, {timeout: 30000});
    const {context: rate, buffers} = await page.evaluate(() => window.quorvelTest.soundRates());
    assert.notEqual(rate, 0);
    // The music is a minute of 16 kHz, the clicks 22.05 kHz (assets/game/sounds).
    for (const [file, [bufferRate, seconds]] of Object.entries(buffers)) {
      const want = /bgsound/.test(file) ? 16000 : 22050;
      assert.equal(bufferRate, want, file);
      if (/bgsound/.test(file)) assert.ok(Math.abs(seconds - 64) < 0.1, `${file}: ${seconds} s`);
    }
  } finally {
    await context.close();
  }
});

test('storage is asked to be kept; refused, the player is told once to add the game to the home screen', LIMIT, async () => {
  for (const granted of [true, false]) {
    const context = await web.browser.newContext(PHONE);
    try {
      await context.addInitScript(granted => {
        navigator.storage.persisted = async () => false;
        navigator.storage.persist = async () => { window.persistAsked = true; return granted; };
      }, granted);
      const page = await openGame(context, web.base);
      await page.waitForFunction(() => window.persistAsked === true);
      await page.waitForFunction(() => window.quorvelTest.storageKept() !== undefined);
      const told = async () => (await page.isVisible('#notice')) && /home screen/.test(await page.textContent('#notice'));
      assert.equal(await told(), !granted, `granted ${granted}`);
      if (!granted) {
        await page.reload();
        await page.waitForFunction(() => window.quorvelTest && window.quorvelFirstFrame && window.quorvelTest.storageKept() !== undefined);
        assert.equal(await told(), false, 'told once');
      }
    } finally {
      await context.close();
    }
  }
});

test('the stage stays inside the safe area of a notched screen', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    // A notch of 47 px on the left and a home indicator of 21 px at the bottom, as a phone
    // in landscape reports them.
    await context.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
      const style = document.createElement('style');
      style.textContent = '#safe { padding: 0 0 21px 47px !important; }';
      document.head.appendChild(style);
    }));
    const page = await openGame(context, web.base + '?clock=manual');
    const [left, top, w, h] = await page.evaluate(() => window.quorvelTest.stage());
    assert.ok(left >= 47, `left ${left}`);
    assert.ok(top + h <= 390 - 21 + 0.5, `bottom ${top + h}`);
    assert.ok(Math.abs(w / h - 800 / 480) < 0.01);
  } finally {
    await context.close();
  }
});

test('the home screen gets an icon of its size, a splash, and the page fills the screen', LIMIT, async () => {
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  for (const re of [/name="apple-mobile-web-app-capable" content="yes"/, /apple-mobile-web-app-status-bar-style/,
                    /viewport-fit=cover/, /rel="apple-touch-icon" sizes="180x180" href="icons\/icon-180.png"/,
                    /rel="apple-touch-startup-image" href="icons\/splash.png"/])
    assert.match(html, re);
  for (const f of ['icons/icon-180.png', 'icons/splash.png']) assert.ok(fs.statSync(path.join(site, f)).size > 0, f);
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
});
