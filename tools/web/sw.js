// The page's service worker: keeps every file of one build in one cache, so the game starts and plays with
// no network, and a new build replaces the old one whole. tools/web/stamp.py writes the build's version
// (made from the files' contents) and each file's digest over the two lines below when it copies this file
// into the build.
'use strict';
const VERSION = '@VERSION@';
const FILES = /* @FILES@ */ {};

const PREFIX = 'lurkabout-';
const CACHE = PREFIX + VERSION;

// Every file fetched afresh (past any HTTP cache) and checked against its digest before anything is kept: a
// server half-way through replacing a build cannot hand this version another build's file. One file that
// fails fails the version, which is then tried again at the next load, while the old one keeps serving.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) {
      return fetch(new Request(name, { cache: 'no-cache', integrity: FILES[name] })).then(function (response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        return cache.put(name, response);
      });
    }));
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

// A new version becomes active only when no page runs the old one, or when a page that is about to load
// asks for it (take-over, below): a page never runs a new script with an old WebAssembly file, or the reverse.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.startsWith(PREFIX) && key !== CACHE; })
      .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  const data = event.data || {};
  if (data.ask === 'take-over') {
    self.skipWaiting();
  } else if (data.ask === 'version' && event.ports[0]) {
    // The version, and whether its cache holds every file (what offline play needs).
    caches.open(CACHE).then(function (cache) { return cache.keys(); }).then(function (requests) {
      const held = new Set(requests.map(function (r) { return new URL(r.url).pathname.split('/').pop(); }));
      const complete = Object.keys(FILES).every(function (name) { return held.has(name); });
      event.ports[0].postMessage({ version: VERSION, complete: complete, files: Object.keys(FILES).length });
    });
  }
});

// The build's own files from its cache; the address's query (the game's options) does not name another file.
// Anything else goes to the network as it would without a worker.
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(name); })
    .then(function (response) { return response || fetch(request); }));
});
