document.querySelector(".{{toolbar}} button")?.focus();
