// The page's service worker: keeps the whole site in a cache named after the
// build, so that after one visit the page loads, flies and explores with no
// network, and a new build (a new name) replaces the old cache.
//
// Written by the build from web/service_worker.js: @VERSION@ is a digest of
// the site's files, @FILES@ their names.
'use strict';

const CACHE = 'tunnel-@VERSION@';
const FILES = ['./', @FILES@];

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so that the cache holds this build's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('tunnel-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page whatever its query: a link's
// parameters are read by the page itself); anything else, such as a texture
// named by a link, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
    .then((cached) => cached || fetch(request)));
});
