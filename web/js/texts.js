// The page's own texts (the loading screen and its messages), in the game's languages
// (assets/strings), chosen from the browser's preferred languages as the game chooses its own:
// the first one the game has, by its full tag or its language, else English.
(function () {
  var texts = {
    en: {
      loading: 'Loading…', starting: 'Starting…',
      downloadFailed: 'The game could not be downloaded. Please check the connection and try again.',
      retry: 'Try again',
      otherTab: 'One Stroke is open in another tab.',
      handedOver: 'One Stroke is now playing in another tab. Your progress is saved.',
      playHere: 'Play here',
      turnPhone: 'Turn your phone upright to play.',
    },
    de: {
      loading: 'Wird geladen…', starting: 'Wird gestartet…',
      downloadFailed: 'Das Spiel konnte nicht geladen werden. Bitte prüfe die Verbindung und versuche es erneut.',
      retry: 'Erneut versuchen',
      otherTab: 'One Stroke ist in einem anderen Tab geöffnet.',
      handedOver: 'One Stroke läuft jetzt in einem anderen Tab. Dein Fortschritt ist gespeichert.',
      playHere: 'Hier spielen',
      turnPhone: 'Halte dein Handy aufrecht, um zu spielen.',
    },
    es: {
      loading: 'Cargando…', starting: 'Iniciando…',
      downloadFailed: 'No se pudo descargar el juego. Comprueba la conexión e inténtalo de nuevo.',
      retry: 'Reintentar',
      otherTab: 'One Stroke está abierto en otra pestaña.',
      handedOver: 'One Stroke se está jugando ahora en otra pestaña. Tu progreso está guardado.',
      playHere: 'Jugar aquí',
      turnPhone: 'Pon el teléfono en vertical para jugar.',
    },
    fr: {
      loading: 'Chargement…', starting: 'Démarrage…',
      downloadFailed: 'Le jeu n’a pas pu être téléchargé. Vérifie la connexion et réessaie.',
      retry: 'Réessayer',
      otherTab: 'One Stroke est ouvert dans un autre onglet.',
      handedOver: 'One Stroke est maintenant ouvert dans un autre onglet. Ta progression est enregistrée.',
      playHere: 'Jouer ici',
      turnPhone: 'Tiens ton téléphone à la verticale pour jouer.',
    },
    id: {
      loading: 'Memuat…', starting: 'Memulai…',
      downloadFailed: 'Game tidak dapat diunduh. Periksa koneksi lalu coba lagi.',
      retry: 'Coba lagi',
      otherTab: 'One Stroke sedang terbuka di tab lain.',
      handedOver: 'One Stroke sekarang dimainkan di tab lain. Progresmu sudah tersimpan.',
      playHere: 'Main di sini',
      turnPhone: 'Putar ponselmu ke posisi tegak untuk bermain.',
    },
    it: {
      loading: 'Caricamento…', starting: 'Avvio…',
      downloadFailed: 'Non è stato possibile scaricare il gioco. Controlla la connessione e riprova.',
      retry: 'Riprova',
      otherTab: 'One Stroke è aperto in un’altra scheda.',
      handedOver: 'One Stroke ora è aperto in un’altra scheda. I tuoi progressi sono salvati.',
      playHere: 'Gioca qui',
      turnPhone: 'Tieni il telefono in verticale per giocare.',
    },
    nl: {
      loading: 'Laden…', starting: 'Starten…',
      downloadFailed: 'Het spel kon niet worden gedownload. Controleer de verbinding en probeer het opnieuw.',
      retry: 'Opnieuw proberen',
      otherTab: 'One Stroke is geopend in een ander tabblad.',
      handedOver: 'One Stroke wordt nu in een ander tabblad gespeeld. Je voortgang is opgeslagen.',
      playHere: 'Hier spelen',
      turnPhone: 'Houd je telefoon rechtop om te spelen.',
    },
    pl: {
      loading: 'Wczytywanie…', starting: 'Uruchamianie…',
      downloadFailed: 'Nie udało się pobrać gry. Sprawdź połączenie i spróbuj ponownie.',
      retry: 'Spróbuj ponownie',
      otherTab: 'One Stroke jest otwarte w innej karcie.',
      handedOver: 'One Stroke działa teraz w innej karcie. Twoje postępy są zapisane.',
      playHere: 'Graj tutaj',
      turnPhone: 'Obróć telefon pionowo, aby grać.',
    },
    'pt-BR': {
      loading: 'Carregando…', starting: 'Iniciando…',
      downloadFailed: 'Não foi possível baixar o jogo. Verifique a conexão e tente novamente.',
      retry: 'Tentar novamente',
      otherTab: 'One Stroke está aberto em outra aba.',
      handedOver: 'One Stroke agora está aberto em outra aba. Seu progresso está salvo.',
      playHere: 'Jogar aqui',
      turnPhone: 'Coloque o celular na vertical para jogar.',
    },
    tr: {
      loading: 'Yükleniyor…', starting: 'Başlatılıyor…',
      downloadFailed: 'Oyun indirilemedi. Lütfen bağlantını kontrol edip tekrar dene.',
      retry: 'Tekrar dene',
      otherTab: 'One Stroke başka bir sekmede açık.',
      handedOver: 'One Stroke artık başka bir sekmede oynanıyor. İlerlemen kaydedildi.',
      playHere: 'Burada oyna',
      turnPhone: 'Oynamak için telefonunu dik tut.',
    },
  };
  function language() {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
    for (var i = 0; i < wanted.length; i++) {
      var tag = String(wanted[i]);
      var exact = Object.keys(texts).filter(function (l) { return l.toLowerCase() === tag.toLowerCase(); })[0];
      if (exact) return exact;
      var base = tag.split('-')[0].toLowerCase();
      var near = Object.keys(texts).filter(function (l) { return l.split('-')[0].toLowerCase() === base; })[0];
      if (near) return near;
    }
    return 'en';
  }
  var chosen = texts[language()];
  window.onestrokeLanguages = Object.keys(texts);
  window.onestrokeText = function (key) { return chosen[key] || texts.en[key] || key; };
})();
