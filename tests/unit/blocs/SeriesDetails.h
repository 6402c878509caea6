#pragma once

// Series detail answers for the episode controller tests (kept out of the test file: moc does
// not read past multi-line raw strings).

// Season 2 is the only one the server describes; episodes come in seasons 1 and 2.
inline const char *episodesAsObject = R"({
  "seasons": [{"name": "Second", "season_number": 2, "cover": "http://127.0.0.1/s2.png"}],
  "episodes": {
    "2": [{"id": "201", "season": 2, "title": "Return", "container_extension": "mkv"},
          {"id": "202", "season": "2", "episode_num": 2}],
    "1": [{"id": "101", "season": 1, "episode_num": 5, "info": {"overview": "Pilot", "movie_image": "http://127.0.0.1/e.png"}},
          {"id": "102", "season": 1, "title": "", "info": []}]
  }
})";

inline const char *episodesAsArrays = R"({
  "seasons": [{"name": "Second", "season_number": 2, "cover": "http://127.0.0.1/s2.png"}],
  "episodes": [
    [{"id": "101", "season": 1, "episode_num": 5, "info": {"overview": "Pilot", "movie_image": "http://127.0.0.1/e.png"}},
     {"id": "102", "season": 1, "title": "", "info": []}],
    [{"id": "201", "season": 2, "title": "Return", "container_extension": "mkv"},
     {"id": "202", "season": "2", "episode_num": 2}]
  ]
})";
