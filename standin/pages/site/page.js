// What every page shares. Load it at the end of the body.

const query = new URLSearchParams(location.search);
const $ = selector => document.querySelector(selector);

// Only the sign-in page is told the language; it leaves it behind for the others.
if (query.has('language'))
  localStorage.language = query.get('language');
const chinese = localStorage.language === 'zh';
const say = (english, inChinese) => chinese ? inChinese : english;

// An element carries its Chinese text in data-zh.
document.documentElement.lang = say('en', 'zh');
for (const element of document.querySelectorAll('[data-zh]'))
  element.textContent = say(element.textContent, element.dataset.zh);
