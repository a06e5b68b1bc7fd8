// A stand-in for the web ad network's script in the browser tests, which cannot reach the
// network: adConfig and adBreak as the network documents them, taken from the page's
// adsbygoogle queue, and its display unit. The mode comes from the script's own address
// (?mode=...):
//   fills    every break shows an ad, every reward is offered and viewed
//   nofill   no ad: every break ends with noAdPreloaded, no reward is offered
//   dismiss  as fills, but the player closes a rewarded ad before it ends
//   never    the script runs but never answers (no onReady, no break ends)
//   throws   the script fails as it runs
// An ad that shows stays until the test calls adStandIn.finish(), as a player watches it.
'use strict';
(() => {
  const mode = new URL(document.currentScript.src).searchParams.get('mode') || 'fills';
  const standIn = window.adStandIn = {mode, ready: false, calls: [], showing: null, units: 0};
  if (mode === 'throws') throw new Error('ad stand-in: broken on purpose');
  if (mode === 'never') return;

  let offered = null;  // a reward offered by beforeReward and not yet shown
  const done = (o, status) => {
    if (o.adBreakDone) o.adBreakDone({breakType: o.type, breakName: o.name || '', breakFormat:
                                      o.type === 'reward' ? 'reward' : 'interstitial', breakStatus: status});
  };
  const show = o => {
    if (o.beforeAd) o.beforeAd();
    standIn.showing = o;
  };
  standIn.finish = () => {
    const o = standIn.showing;
    if (!o) throw new Error('ad stand-in: no ad is showing');
    standIn.showing = null;
    let status = 'viewed';
    if (o.type === 'reward') {
      if (mode === 'dismiss') {
        status = 'dismissed';
        if (o.adDismissed) o.adDismissed();
      } else if (o.adViewed) {
        o.adViewed();
      }
    }
    if (o.afterAd) o.afterAd();
    done(o, status);
  };

  function adBreak(o) {
    standIn.calls.push({type: o.type, name: o.name});
    // A reward offered and not taken before the next break is ignored.
    if (offered) {
      const old = offered;
      offered = null;
      done(old, 'ignored');
    }
    if (!standIn.ready) return done(o, 'notReady');
    if (standIn.showing) return done(o, 'other');
    if (mode === 'nofill') return queueMicrotask(() => done(o, 'noAdPreloaded'));
    if (o.type === 'reward') {
      offered = o;
      queueMicrotask(() => o.beforeReward(() => {
        if (offered !== o) return;
        offered = null;
        show(o);
      }));
      return;
    }
    show(o);
  }

  function adConfig(o) {
    standIn.config = {preloadAdBreaks: o.preloadAdBreaks, sound: o.sound};
    if (standIn.ready) return;
    queueMicrotask(() => {
      standIn.ready = true;
      if (o.onReady) o.onReady();
    });
  }

  // The display unit: each <ins class="adsbygoogle"> not yet filled gets an ad.
  function fillUnits() {
    for (const ins of document.querySelectorAll('ins.adsbygoogle:not([data-ad-status])')) {
      standIn.units++;
      ins.setAttribute('data-ad-status', mode === 'nofill' ? 'unfilled' : 'filled');
      if (mode !== 'nofill') ins.textContent = 'stand-in ad ' + ins.getAttribute('data-ad-slot');
    }
  }

  function take(o) {
    if (o && o.type) adBreak(o);
    else if (o && ('onReady' in o || 'preloadAdBreaks' in o || 'sound' in o)) adConfig(o);
    else fillUnits();
  }
  const queued = Array.isArray(window.adsbygoogle) ? window.adsbygoogle.slice() : [];
  window.adsbygoogle = {push: take, loaded: true};
  for (const o of queued) take(o);
})();
