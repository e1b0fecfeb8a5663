// What every page shares. Load it at the end of the body.

const query = new URLSearchParams(location.search);
const $ = selector => document.querySelector(selector);

// Only the sign-in page is told the language; it leaves it behind for the others.
if (query.has('language'))
  localStorage.language = query.get('language');

// A row of the page: an element made with its text, and its children.
function make(tag, text, ...children) {
  const element = document.createElement(tag);
  if (text !== undefined)
    element.textContent = text;
  element.append(...children);
  return element;
}
const chinese = localStorage.language === 'zh';
const say = (english, inChinese) => chinese ? inChinese : english;

// An element carries its Chinese text in data-zh.
document.documentElement.lang = say('en', 'zh');
for (const element of document.querySelectorAll('[data-zh]'))
  element.textContent = say(element.textContent, element.dataset.zh);

// What the pages ask of the service. A refusal rejects with the service's reason.
async function ask(path, fields) {
  const options = fields ? {method: 'POST', body: new URLSearchParams(fields)} : {};
  const reply = await fetch('/pc/api/' + path, options);
  if (!reply.ok)
    throw new Error((await reply.text()).trim());
  return reply.json();
}

// A dialog's buttons with the class "close" close it; so does the dialog itself once its work is done.
const closeDialog = () => QtBridge_CloseDialog();
for (const button of document.querySelectorAll('button.close'))
  button.onclick = closeDialog;


// A field with the name of the thing `id`, and a button that gives it the name in the field and says in #problem
// when the service refuses.
function nameEditor(path, id, name) {
  const field = make('input');
  field.value = name;
  const button = make('button', say('Rename', '重命名'));
  button.onclick = () => ask(path, {id, name: field.value}).then(() => $('#problem').textContent = '')
                                                          .catch(error => $('#problem').textContent = error.message);
  return [field, button];
}
