// Keeps a copy of every file of the site so the game starts with no network. The site
// builder writes the list and the version (the hash of the content) below; a new version
// replaces the old copy.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'quorvel-' + VERSION;

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('quorvel-') && k !== CACHE)
                                  .map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', e => {
  if (e.request.method !== 'GET') return;
  // The page is the same whatever its query; everything else is matched as it is.
  e.respondWith(caches.open(CACHE).then(async c => {
    const hit = await c.match(e.request, {ignoreSearch: e.request.mode === 'navigate'});
    if (hit) return hit;
    const answer = await fetch(e.request);
    // What only some browsers fetch (alt/: the music as MP3) is kept once fetched.
    if (answer.ok && new URL(e.request.url).pathname.includes('/alt/')) await c.put(e.request, answer.clone());
    return answer;
  }));
});
