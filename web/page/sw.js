// Keeps one build of the game for offline play. The cache is named after a hash
// of the build's files; a new build is cached whole before it takes over, and the
// old cache goes only then, so a page never mixes two builds.
"use strict";
const CACHE = "keyhole-@HASH@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // addAll fails whole if any file fails: an incomplete cache never activates.
      // no-cache: revalidated against the server, so a file the page has just
      // downloaded is not fetched twice, and a stale copy is never kept.
      await cache.addAll(FILES.map((f) => new Request(f, {cache: "no-cache"})));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("keyhole-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const path = url.pathname.endsWith("/") ? url.pathname + "index.html" : url.pathname;
    const hit = await cache.match(new URL(path, url), {ignoreSearch: true});
    return hit || fetch(event.request);
  })());
});
