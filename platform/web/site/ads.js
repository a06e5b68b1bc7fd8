// The web ad network for the game's advertising extension (platform/web/web_ads.cpp): its
// script is loaded only when the site's settings name a publisher, interstitials and the
// rewarded video are its placement calls (adBreak, adConfig), and the banner is its display
// unit in a fixed box over the stage's banner band. Every answer goes back to the module in
// a task of its own; nothing of the game waits for the network.
'use strict';

const webAds = {
  ready: false,
  failed: false,
  rewards: new Map(),  // id -> showAdFn handed over by beforeReward
  breaks: 0,           // ad breaks showing now (the game is held and muted meanwhile)
  bannerId: 0,
  box: null,

  // Hooks of the page (app.js): hold(on) mutes and holds the game during a break; stage()
  // is the stage's rectangle in CSS px.
  hold: () => {},
  stage: () => null,

  send(id, type, code = 0, message = '') {
    queueMicrotask(() => Module.ccall('qv_web_ad_event', null, ['number', 'string', 'number', 'string'],
                                      [id, type, code, message]));
  },
  answer(id, type) { this.send(id, type); },

  // The network's own queue: what is pushed before its script runs is taken up when it does.
  push(o) {
    window.adsbygoogle = window.adsbygoogle || [];
    try {
      window.adsbygoogle.push(o);
      return true;
    } catch (e) {
      page.trace('ad network: ' + (e && e.message || e));
      return false;
    }
  },

  start(config) {
    const s = document.createElement('script');
    s.async = true;
    s.crossOrigin = 'anonymous';
    if (config.test) s.setAttribute('data-adbreak-test', 'on');
    s.src = config.script + (config.script.includes('?') ? '&' : '?') + 'client=' +
            encodeURIComponent(config.publisher);
    this.publisher = config.publisher;
    const fail = why => {
      if (this.ready || this.failed) return;
      this.failed = true;
      page.trace('ad network unavailable: ' + why);
      queueMicrotask(() => Module._qv_web_ads_failed());
    };
    // A script that throws while it runs: the page goes on without ads.
    const onError = e => {
      if (e.filename && e.filename.split('?')[0] === s.src.split('?')[0]) {
        e.preventDefault();
        fail('its script failed: ' + (e.message || 'an error'));
      }
    };
    window.addEventListener('error', onError);
    s.addEventListener('error', () => fail('its script did not load'));
    this.push({
      preloadAdBreaks: 'on',
      sound: 'on',
      onReady: () => {
        if (this.ready || this.failed) return;
        this.ready = true;
        window.removeEventListener('error', onError);
        queueMicrotask(() => Module._qv_web_ads_ready());
      },
    });
    document.head.appendChild(s);
  },

  // An adBreak with the game held and muted while its ad shows.
  adBreak(id, o) {
    let shown = false;
    const done = info => {
      if (shown) this.release();
      shown = false;
      const status = info && info.breakStatus || 'other';
      if (status !== 'viewed' && !(o.type === 'reward' && status === 'dismissed'))
        this.send(id, 'error', this.codes.indexOf(status) + 1, status);
      this.rewards.delete(id);
      this.send(id, 'done', 0, status);
    };
    const p = {
      ...o,
      beforeAd: () => {
        if (shown) return;
        shown = true;
        this.breaks++;
        this.hold(true);
        this.send(id, 'shown');
      },
      afterAd: () => {
        if (!shown) return;
        shown = false;
        this.release();
        this.send(id, 'dismissed');
      },
      adBreakDone: done,
    };
    if (!this.push(p)) done({breakStatus: 'error'});
  },
  release() {
    this.breaks = Math.max(0, this.breaks - 1);
    if (!this.breaks) this.hold(false);
  },
  // placementInfo.breakStatus values, their index + 1 the error code the module traces.
  codes: ['notReady', 'timeout', 'error', 'noAdPreloaded', 'frequencyCapped', 'ignored', 'other',
          'dismissed', 'invalid'],

  interstitial(id, type, name) {
    this.adBreak(id, {type, name: name ? `${name}-${type}` : type});
  },
  reward(id, name) {
    this.adBreak(id, {
      type: 'reward',
      name: name || 'reward',
      beforeReward: showAdFn => {
        this.rewards.set(id, showAdFn);
        this.send(id, 'loaded');
      },
      adViewed: () => this.send(id, 'reward'),
      adDismissed: () => {},
    });
  },
  showReward(id) {
    const show = this.rewards.get(id);
    this.rewards.delete(id);
    if (show) show();
  },

  // The banner: the network's display unit, 320 x 50 CSS px, over the stage's banner band.
  banner(id, slot) {
    this.removeBanner();
    const box = document.createElement('div');
    box.id = 'adbanner';
    const ins = document.createElement('ins');
    ins.className = 'adsbygoogle';
    ins.style.cssText = 'display:inline-block;width:320px;height:50px';
    ins.setAttribute('data-ad-client', this.publisher);
    ins.setAttribute('data-ad-slot', slot);
    box.appendChild(ins);
    // A press on the banner is the network's, never the stage's.
    box.addEventListener('pointerdown', e => e.stopPropagation());
    document.body.appendChild(box);
    this.box = box;
    this.bannerId = id;
    this.place();
    if (this.push({})) this.send(id, 'loaded');
    else this.send(id, 'error', 3, 'error');
  },
  removeBanner() {
    if (this.box) this.box.remove();
    this.box = null;
    this.bannerId = 0;
  },
  forget(id) {
    this.rewards.delete(id);
    if (id === this.bannerId) this.removeBanner();
  },
  place() {
    const r = this.stage();
    if (!this.box || !r) return;
    this.box.style.left = `${Math.round(r.left + r.width / 2 - 160)}px`;
    this.box.style.top = `${Math.round(r.top + r.height - 50)}px`;
  },
  // The banner's rectangle on the stage (800 x 480 units), or null: what a finger must miss.
  stageRect() {
    const r = this.stage();
    if (!this.box || !r) return null;
    const b = this.box.getBoundingClientRect();
    const k = 800 / r.width;
    return [(b.left - r.left) * k, (b.top - r.top) * k, b.width * k, b.height * k];
  },
};
